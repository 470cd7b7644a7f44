/*
 * Fills a board in one pass, drawing each colour against cells already dealt, so a later cell
 * never forces an earlier one to change.
 */
#include "board/deal.h"

#include <cstdlib>

namespace rules {

int dealColor(const Cells& cells, int index)
{
    int color = static_cast<int>(lrand48() % 6) + 1;
    if (index == 0) {
        return color;
    }
    const bool rowZero = index < kBoardCols;
    // At most two of six colours are barred, so a redraw can always succeed.
    while (color == cells[index - 1].color ||
           (!rowZero && color == cells[index - kBoardCols].color)) {
        color = static_cast<int>(lrand48() % 6) + 1;
    }
    return color;
}

void dealCell(Cells& cells, int index)
{
    cells[index].kind = kKindOrdinary;
    cells[index].locked = 0;
    cells[index].color = dealColor(cells, index);
}

void dealBoard(Cells& cells)
{
    for (int i = 0; i < kBoardCells; ++i) {
        dealCell(cells, i);
    }
}

} // namespace rules
