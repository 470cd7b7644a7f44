/*
 * Turns the codes of a search into changed cells, a list of events and a score. Each pass walks
 * the board by index and picks a handler by code; the handlers edit the cell and emit events,
 * which add their points as they are stored. Blasts feed back into the same marks, so one clearing
 * piece can set off another, and passes repeat until none writes a new mark. Only then are the
 * marked cells counted per column, for gravity and the final points.
 */
#include "board/wave.h"

namespace rules {

namespace {

inline constexpr int kRemovedBurstPoints = 100;
inline constexpr int kRowBlastPoints = 600;
inline constexpr int kColumnBlastPoints = 800;
inline constexpr int kBombBlastPoints = 900;
inline constexpr int kSkullPoints = 950;
inline constexpr int kUnlockPoints = 100;
inline constexpr int kRemovedCountPoints = 100;
inline constexpr int kExcellentCount = 8;

// Working state of one walk over the board. The cells, marks and result are shared with the caller
// through references, while `added` starts false for each pass and so tells whether this pass
// wrote a new mark.
struct Pass {
    Cells& cells;
    CellInts& marks;
    WaveResult& result;
    int pass;
    bool added = false;

    // Takes the position and code from the cell's index; colour, kind and points are left for the
    // handler to fill in, before or after it changes the cell, as the event needs.
    WaveEvent event(WaveEventType type, int x) const
    {
        WaveEvent e;
        e.type = type;
        e.pass = pass;
        e.index = x;
        e.row = x / kBoardCols;
        e.col = x % kBoardCols;
        e.code = marks[x];
        return e;
    }

    void emit(const WaveEvent& e)
    {
        result.removalPoints += e.points;
        result.events.push_back(e);
    }

    // Sets `added` only when a mark really changes. Nothing here turns a mark back to 0, so each
    // extra pass uses up at least one unmarked cell and the passes must come to an end.
    void mark(int i)
    {
        if (marks[i] == kCodeNone) {
            marks[i] = kCodeRemove;
            added = true;
        }
    }

    // Records the piece first, then fires its blast, and empties the colour last because the blast
    // and skull tests read it. An ordinary skull removed by a firing pinata earns 100 + 950 = 1050
    // here, and its cell adds 100 more in the final count.
    void remove(int x, bool pinataFiring)
    {
        BALL_INFO& cell = cells[x];
        WaveEvent removed = event(WaveEventType::Removed, x);
        removed.color = cell.color;
        removed.kind = cell.kind;
        if (cell.kind == kKindOrdinary) {
            removed.burst = pinataFiring;
            removed.flyOut = !pinataFiring;
            removed.points = pinataFiring ? kRemovedBurstPoints : 0;
        }
        emit(removed);

        const int row = x / kBoardCols;
        const int col = x % kBoardCols;
        if (cell.color != kColorEmpty) {
            if (cell.kind == kKindRowClearer) {
                for (int c = 0; c < kBoardCols; ++c) {
                    mark(row * kBoardCols + c);
                }
                WaveEvent e = event(WaveEventType::RowBlast, x);
                e.points = kRowBlastPoints;
                emit(e);
            } else if (cell.kind == kKindColumnClearer) {
                for (int r = 0; r < kBoardRows; ++r) {
                    mark(r * kBoardCols + col);
                }
                WaveEvent e = event(WaveEventType::ColumnBlast, x);
                e.points = kColumnBlastPoints;
                emit(e);
            } else if (cell.kind == kKindBomb) {
                for (int r = row - 1; r <= row + 1; ++r) {
                    for (int c = col - 1; c <= col + 1; ++c) {
                        // Row and column are checked separately because a column of -1 would still
                        // give a valid index in most rows: the last cell of the row above.
                        if (r >= 0 && r < kBoardRows && c >= 0 && c < kBoardCols) {
                            mark(r * kBoardCols + c);
                        }
                    }
                }
                WaveEvent e = event(WaveEventType::BombBlast, x);
                e.points = kBombBlastPoints;
                emit(e);
            }
        }
        if (cell.color == kColorSkull) {
            WaveEvent e = event(WaveEventType::SkullRemoved, x);
            e.color = kColorSkull;
            e.points = kSkullPoints;
            emit(e);
        }
        cell.color = kColorEmpty;
    }

    void unlock(int x)
    {
        cells[x].kind = kKindOrdinary;
        WaveEvent e = event(WaveEventType::Unlocked, x);
        e.color = cells[x].color;
        e.points = kUnlockPoints;
        emit(e);
    }

    void makeSpecial(int x)
    {
        BALL_INFO& cell = cells[x];
        WaveEvent e = event(WaveEventType::MadeSpecial, x);
        const bool fish = cell.color >= 1 && cell.color <= 6;
        switch (marks[x]) {
        case kCodeRowClearer:
            e.overlay = fish;
            e.praise = Praise::Good;
            e.points = 100;
            cell.kind = kKindRowClearer;
            break;
        case kCodeColumnClearer:
            e.overlay = fish;
            e.praise = Praise::Good;
            e.points = 100;
            cell.kind = kKindColumnClearer;
            break;
        case kCodePinata:
            e.overlay = false;
            e.points = 200;
            cell.kind = kKindPinata;
            cell.color = kColorPinata;
            break;
        default: // kCodeBomb
            e.overlay = true;
            e.praise = Praise::Great;
            e.points = 100;
            cell.kind = kKindBomb;
            break;
        }
        // Read after the switch, so the event carries the new kind and, for a pinata, the new
        // colour.
        e.kind = cell.kind;
        e.color = cell.color;
        emit(e);
    }
};

} // namespace

WaveResult carryOutCodes(Cells& cells, CellInts& removeMarks, bool pinataFiring)
{
    WaveResult result;
    // `passes` goes up after each walk, so it numbers the current pass from 0 and ends as the
    // total. A blast mark at a higher index is handled later in the same pass, one at a lower
    // index waits for the next; either way another full pass follows.
    for (bool again = true; again; ++result.passes) {
        Pass pass{cells, removeMarks, result, result.passes};
        for (int x = 0; x < kBoardCells; ++x) {
            switch (removeMarks[x]) {
            case kCodeRemove:
                pass.remove(x, pinataFiring);
                break;
            case kCodeUnlock:
                pass.unlock(x);
                break;
            case kCodeRowClearer:
            case kCodeColumnClearer:
            case kCodePinata:
            case kCodeBomb:
                pass.makeSpecial(x);
                break;
            default:
                break;
            }
        }
        again = pass.added;
    }

    // Counts marks rather than Removed events, so a cell met in two passes still counts once. It
    // has to wait for the last pass, since blasts keep adding marks until then.
    for (int x = 0; x < kBoardCells; ++x) {
        if (removeMarks[x] == kCodeRemove) {
            ++result.removedInColumn[x % kBoardCols];
            ++result.removedTotal;
            result.countPoints += kRemovedCountPoints;
        }
    }
    result.excellent = result.removedTotal == kExcellentCount;
    result.points = result.removalPoints + result.countPoints;
    return result;
}

} // namespace rules
