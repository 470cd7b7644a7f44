#pragma once

#include "board/ball_info.h"

#include <optional>

// Is there a swap left that makes a line?
namespace rules {

// True when any pinata is on the board (netted or not: a pinata can always be fired), or when
// swapping some unnetted cell with one of its four unnetted neighbours puts a piece in the first
// cell that lines up with two more of its colour across or along. Skulls are never counted as a
// line. The records are swapped in place and back, so the board is unchanged on return.
bool isExistMove(Cells& cells);

// One move the player has, found by the same search in the same order: the first pinata with
// the first fish it could be fired at, else the first swap that makes a line (`first` is the
// cell the line forms through). Empty when isExistMove is false.
struct Move {
    int first = -1;
    int second = -1;
};
std::optional<Move> findMove(Cells& cells);

} // namespace rules
