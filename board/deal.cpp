/*
 * Fills the board in place, cell by cell; a draw looks only at cells of lower index, so leftovers
 * of an old board further on have no influence.
 */
#include "board/deal.h"

namespace rules {

int dealColor(const Cells& cells, int index, Rand48& random)
{
    int color = static_cast<int>(random.next() % 6) + 1;
    if (index == 0) {
        return color;
    }
    const bool rowZero = index < kBoardCols;
    // At most two of the six colours are barred, so four remain to end the loop.
    while (color == cells[index - 1].color ||
           (!rowZero && color == cells[index - kBoardCols].color)) {
        color = static_cast<int>(random.next() % 6) + 1;
    }
    return color;
}

void dealCell(Cells& cells, int index, Rand48& random)
{
    cells[index].kind = kKindOrdinary;
    cells[index].locked = 0;
    cells[index].color = dealColor(cells, index, random);
}

void dealBoard(Cells& cells, Rand48& random)
{
    for (int i = 0; i < kBoardCells; ++i) {
        dealCell(cells, i, random);
    }
}

} // namespace rules
