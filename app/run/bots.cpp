#include "app/run/bots.h"
#include "app/run/bots_match.h"
#include "app/run/state_dump.h"

#include "board/lines.h"
#include "board/wave.h"
#include "platform/core/menu.h"
#include "platform/headless/headless.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/app.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace shoal {
namespace {

// After a swap of a and b only runs through those two cells count, so a swap that puts neither
// in a run of three can be passed over without a search. Skulls never line up. Reads the board
// as if swapped, without copying it.
bool mayLineUp(const Cells& cells, int a, int b)
{
    auto colourAt = [&](int i) {
        const int from = i == a ? b : i == b ? a : i;
        return cells[static_cast<std::size_t>(from)].color;
    };
    // Counts the cell itself once, then walks outwards both ways until the edge or another colour.
    // With equal colours in columns 2, 3 and 4, starting at 3 gives 1 + 1 + 1 = 3.
    auto run = [&](int index, int dRow, int dCol) {
        const int color = colourAt(index);
        const int row = index / kBoardCols, col = index % kBoardCols;
        int count = 1;
        for (int sign : {-1, 1})
            for (int r = row + sign * dRow, c = col + sign * dCol;
                 r >= 0 && r < kBoardRows && c >= 0 && c < kBoardCols &&
                 colourAt(r * kBoardCols + c) == color;
                 r += sign * dRow, c += sign * dCol)
                ++count;
        return count;
    };
    // Both cells are tried because the swap can complete a line at either end.
    for (int x : {a, b}) {
        const int color = colourAt(x);
        if (color == kColorEmpty || color == kColorSkull)
            continue;
        if (run(x, 0, 1) >= 3 || run(x, 1, 0) >= 3)
            return true;
    }
    return false;
}

// Scores the first wave only; what falls in afterwards is not looked at. A result with removed at
// 0 means the swap does nothing, and candidateMoves drops it.
BotMove evaluateSwap(const Cells& cells, int from, int to)
{
    if (!mayLineUp(cells, from, to))
        return {from, to, false, 0, 0};
    // The search and the removal work on this copy, so the live board stays as it is.
    Cells copy = cells;
    std::swap(copy[static_cast<std::size_t>(from)], copy[static_cast<std::size_t>(to)]);
    CellInts marks{};
    rules::searchLines(copy, marks, from, to, 0);
    BotMove m{from, to, false, 0, 0};
    if (std::all_of(marks.begin(), marks.end(), [](int c) { return c == kCodeNone; }))
        return m;
    const rules::WaveResult r = rules::carryOutCodes(copy, marks, false);
    m.removed = r.removedTotal;
    m.points = r.points;
    return m;
}

// Needs no line search: the pinata is marked for removal by hand and markPinata adds its marks for
// the target's colour. The target matters only through that colour.
BotMove evaluatePinata(const Cells& cells, int pinata, int target)
{
    Cells copy = cells;
    CellInts marks{};
    marks[static_cast<std::size_t>(pinata)] = kCodeRemove;
    rules::markPinata(copy, marks, copy[static_cast<std::size_t>(target)].color);
    const rules::WaveResult r = rules::carryOutCodes(copy, marks, true);
    return {pinata, target, true, r.removedTotal, r.points};
}

// The game refuses a pinata's colour from a netted piece, a skull or another pinata.
bool canChooseColour(const BALL_INFO& c)
{
    return !c.locked && c.color != kColorSkull && c.kind != kKindPinata && c.color != kColorEmpty;
}

// Gives one move per colour, not per cell. The first cell in index order that shows a colour
// stands for all others of it, since they would score the same.
std::vector<BotMove> pinataMoves(const Cells& cells, int pinata)
{
    std::vector<BotMove> out;
    bool tried[kColorSkull + 1] = {};
    for (int t = 0; t < kBoardCells; ++t) {
        const BALL_INFO& c = cells[static_cast<std::size_t>(t)];
        // The upper bound has to be tested before tried is read, because the colour is the index
        // into that array.
        if (!canChooseColour(c) || c.color > kColorSkull || tried[c.color])
            continue;
        tried[c.color] = true;
        out.push_back(evaluatePinata(cells, pinata, t));
    }
    return out;
}

// Pieces removed come first and points only break a tie: 4 pieces for 30 points beat 3 pieces for
// 90. Full equality gives false, so a search that keeps the best so far keeps the earliest.
bool better(const BotMove& a, const BotMove& b)
{
    return a.removed != b.removed ? a.removed > b.removed : a.points > b.points;
}

} // namespace

// A swap of two ordinary pieces can appear twice, once from each end, which gives it two chances
// in a random pick. A swap with a pinata is listed only from the ordinary piece's side.
std::vector<BotMove> candidateMoves(const Cells& cells)
{
    std::vector<BotMove> out;
    for (int a = 0; a < kBoardCells; ++a) {
        const BALL_INFO& ca = cells[static_cast<std::size_t>(a)];
        if (ca.locked)
            continue;
        if (ca.kind == kKindPinata) {
            auto p = pinataMoves(cells, a);
            out.insert(out.end(), p.begin(), p.end());
            // A drag that starts on a pinata only arms it.
            continue;
        }
        const int row = a / kBoardCols, col = a % kBoardCols;
        // The first number says whether the neighbour exists and must be checked before the index
        // is used. For cell 0 the left index is -1, and at the start of a later row a - 1 is the
        // last cell of the row above.
        const int neighbours[4][3] = {{col > 0, a - 1, 0},
                                      {col < kBoardCols - 1, a + 1, 0},
                                      {row > 0, a - kBoardCols, 0},
                                      {row < kBoardRows - 1, a + kBoardCols, 0}};
        for (const auto& n : neighbours) {
            if (!n[0] || cells[static_cast<std::size_t>(n[1])].locked)
                continue;
            BotMove m = evaluateSwap(cells, a, n[1]);
            if (m.removed > 0)
                out.push_back(m);
        }
    }
    return out;
}

// Needs n above zero, as the remainder by zero is undefined; callers picking from a list check
// first that it isn't empty.
int Bot::below(int n)
{
    return static_cast<int>(random_() % static_cast<std::uint64_t>(n));
}

float Bot::unit()
{
    return static_cast<float>(static_cast<double>(random_() >> 11) * 0x1.0p-53);
}

void Bot::tapAt(platform::Vec2 p, long after, int cell)
{
    planned_.push_back({frame_ + after, platform::TouchPhase::Began, p, cell});
    planned_.push_back({frame_ + after + 1, platform::TouchPhase::Ended, p, cell});
}

void Bot::dragAt(platform::Vec2 from, platform::Vec2 to, long after, int fromCell, int toCell)
{
    planned_.push_back({frame_ + after, platform::TouchPhase::Began, from, fromCell});
    planned_.push_back({frame_ + after + 1, platform::TouchPhase::Moved, to, toCell});
    planned_.push_back({frame_ + after + 1, platform::TouchPhase::Ended, to, toCell});
}

template <class Centre> void Bot::planGameMove(const BotView& view, Centre centre)
{
    if (!view.ready) {
        idleFrames_ = 0;
        return;
    }
    if (idleFrames_++ < thinkFrames_)
        return;
    idleFrames_ = 0;

    if (view.pieceSelected) {
        // A second tap on the same piece drops the selection.
        tapAt(centre(view.selectedIndex), 0, view.selectedIndex);
        return;
    }

    std::vector<BotMove> moves;
    if (view.pinataSelected)
        moves = pinataMoves(view.cells, view.selectedIndex);
    else
        moves = candidateMoves(view.cells);
    if (moves.empty())
        return; // no move: the game reshuffles

    const bool anyPinata =
        std::any_of(moves.begin(), moves.end(), [](const BotMove& m) { return m.pinata; });
    BotMove chosen;
    if (kind_ == BotKind::Greedy) {
        chosen.removed = -1;
        for (const BotMove& m : moves)
            if ((!anyPinata || m.pinata) && better(m, chosen))
                chosen = m;
    } else {
        chosen = moves[static_cast<std::size_t>(below(static_cast<int>(moves.size())))];
    }

    if (chosen.pinata) {
        if (!view.pinataSelected)
            tapAt(centre(chosen.from), 0, chosen.from);
        tapAt(centre(chosen.to), view.pinataSelected ? 0 : 2, chosen.to);
    } else {
        dragAt(centre(chosen.from), centre(chosen.to), 0, chosen.from, chosen.to);
    }
}

namespace {

// A hidden node cuts off its whole subtree. The bounding box is in the parent's space, so the
// parent's transform, not the node's own, takes it to the world.
void collectButtons(platform::Node* node, std::vector<platform::Vec2>& out)
{
    if (!node->visible())
        return;
    if (dynamic_cast<platform::Button*>(node)) {
        const platform::Rect box =
            node->parent() ? node->parent()->nodeToWorld().applyToRect(node->boundingBox())
                           : node->boundingBox();
        out.push_back({box.x + box.width / 2, box.y + box.height / 2});
    }
    for (platform::Node* child : node->children())
        collectButtons(child, out);
}

} // namespace

void Bot::planMonkey(platform::HeadlessRunner& runner, ShoalApp& app)
{
    if (unit() > 0.25f)
        return;
    platform::Stage& stage = runner.stage();
    const platform::Size screen = stage.screenSize();
    auto anywhere = [&]() -> platform::Vec2 {
        return {unit() * screen.width, unit() * screen.height};
    };
    const float cellW = screen.width / kBoardCols;
    const float cellH = screen.height * 0.569f / kBoardRows;
    GameScene* game = runningGame();

    const float r = unit();
    if (r < 0.30f) {
        tapAt(anywhere(), below(3));
    } else if (r < 0.48f) {
        const platform::Vec2 from = anywhere();
        const platform::Vec2 to = {from.x + (unit() * 4 - 2) * cellW,
                                   from.y + (unit() * 4 - 2) * cellH};
        dragAt(from, to, below(2));
    } else if (r < 0.70f) {
        std::vector<platform::Vec2> targets;
        if (platform::Scene* scene = stage.runningScene())
            collectButtons(scene, targets);
        // The crab is a sprite that the screens hit-test themselves.
        if (platform::Scene* scene = stage.runningScene()) {
            for (platform::Node* layer : scene->children()) {
                auto* screen = dynamic_cast<Screen*>(layer);
                const OptionsOverlay* options = screen ? screen->options() : nullptr;
                if (options && options->state().crabSprite &&
                    options->state().crabSprite->visibleInTree()) {
                    const platform::Rect b = options->state().crabSprite->boundingBox();
                    targets.push_back({b.x + b.width / 2, b.y + b.height / 2});
                }
            }
        }
        if (!targets.empty())
            tapAt(targets[static_cast<std::size_t>(below(static_cast<int>(targets.size())))]);
    } else if (r < 0.88f) {
        const int index = below(kBoardCells);
        const int row = index / kBoardCols, col = index % kBoardCols;
        const platform::Vec2 from =
            game ? game->cellCenter(row, col)
                 : platform::Vec2{cellW * (col + 0.5f),
                                  screen.height * 0.175f + cellH * (row + 0.5f)};
        const int dir = below(4);
        const platform::Vec2 step = dir == 0   ? platform::Vec2{-cellW, 0}
                                    : dir == 1 ? platform::Vec2{cellW, 0}
                                    : dir == 2 ? platform::Vec2{0, -cellH}
                                               : platform::Vec2{0, cellH};
        if (unit() < 0.5f) {
            dragAt(from, from + step);
        } else {
            tapAt(from);
            tapAt(from + step, 2 + below(6));
        }
    } else if (r < 0.97f) {
        const platform::Vec2 start = anywhere();
        planned_.push_back({frame_, platform::TouchPhase::Began, start});
        platform::Vec2 at = start;
        const int moves = 2 + below(8);
        for (int i = 1; i <= moves; ++i) {
            at = {at.x + (unit() * 2 - 1) * cellW, at.y + (unit() * 2 - 1) * cellH};
            planned_.push_back({frame_ + i, platform::TouchPhase::Moved, at});
        }
        planned_.push_back({frame_ + moves + 1, platform::TouchPhase::Ended, at});
    } else {
        runner.background(app);
        foregroundAt_ = frame_ + 1 + below(72);
    }
}

void Bot::beforeFrame(platform::HeadlessRunner& runner, ShoalApp& app)
{
    if (foregroundAt_ >= 0) {
        if (frame_ < foregroundAt_) {
            ++frame_;
            return;
        }
        runner.foreground(app);
        foregroundAt_ = -1;
    }
    if (planned_.empty()) {
        if (kind_ == BotKind::Monkey) {
            planMonkey(runner, app);
        } else if (GameScene* g = runningGame()) {
            const GestureState& gesture = GameSceneReader(*g).gesture();
            const MatchState& match = GameSceneReader(*g).match();
            const BotView view{match.cells,
                               match.inputEnabled && !match.specialBusy && !match.reshuffling &&
                                   !gesture.dialogShown,
                               gesture.pieceSelected, gesture.pinataSelected,
                               gesture.selectedIndex};
            planGameMove(view, [g](int index) {
                return g->cellCenter(index / kBoardCols, index % kBoardCols);
            });
        }
    }
    std::size_t done = 0;
    while (done < planned_.size() && planned_[done].frame <= frame_) {
        const PlannedTouch& t = planned_[done++];
        switch (t.phase) {
        case platform::TouchPhase::Began:
            runner.touchDown(t.at.x, t.at.y);
            break;
        case platform::TouchPhase::Moved:
            runner.touchMove(t.at.x, t.at.y);
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            runner.touchUp(t.at.x, t.at.y);
            break;
        }
    }
    planned_.erase(planned_.begin(), planned_.begin() + static_cast<long>(done));
    ++frame_;
}

void Bot::beforeFrame(BotMatch& game)
{
    if (planned_.empty()) {
        const MatchState& match = game.state();
        const BotView view{match.cells,
                           match.inputEnabled && !match.specialBusy && !match.reshuffling &&
                               !game.lost(),
                           game.pieceSelected(), game.pinataSelected(), game.selectedIndex()};
        // No screen: the points are never looked at, only the cells.
        planGameMove(view, [](int) { return platform::Vec2{}; });
    }
    std::size_t done = 0;
    while (done < planned_.size() && planned_[done].frame <= frame_) {
        const PlannedTouch& t = planned_[done++];
        if (t.phase == platform::TouchPhase::Began)
            game.press(t.cell);
        else if (t.phase == platform::TouchPhase::Ended)
            game.release(t.cell);
    }
    planned_.erase(planned_.begin(), planned_.begin() + static_cast<long>(done));
    ++frame_;
}

} // namespace shoal
