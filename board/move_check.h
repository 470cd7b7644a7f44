#pragma once

#include "board/ball_info.h"

// Is there a swap left that makes a line?
namespace rules {

// True when any pinata is on the board (netted or not: a pinata can always be fired), or when
// swapping some unnetted cell with one of its four unnetted neighbours puts a piece in the first
// cell that lines up with two more of its colour across or along. Skulls are never counted as a
// line. The records are swapped in place and back, so the board is unchanged on return.
bool isExistMove(Cells& cells);

} // namespace rules
