/*
 * Runs one wave in place on the caller's board, the search's codes driving the removal and its
 * per-column counts the refill.
 */
#include "board/simulate.h"

#include "board/lines.h"

namespace rules {

WaveOutcome runWave(Cells& cells, CellInts& removeMarks, int selectedIndex, int targetIndex,
                    int anyLine, int curLevel, bool endless, Rand48& random)
{
    WaveOutcome outcome;
    outcome.freed = searchLines(cells, removeMarks, selectedIndex, targetIndex, anyLine);
    // With false, no pinata counts as firing, so removals earn no burst points.
    outcome.removal = carryOutCodes(cells, removeMarks, false);
    outcome.refill =
        dropAndRefill(cells, outcome.removal.removedInColumn, curLevel, endless, random);
    return outcome;
}

} // namespace rules
