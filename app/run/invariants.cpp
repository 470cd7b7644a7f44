#include "app/run/invariants.h"
#include "app/run/state_dump.h"

#include "platform/core/stage.h"
#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace shoal {
namespace {

constexpr int kFlyOutTag = 100;
// A fly-out moves for 0.5 s and shrinks for 0.5 s; its actions start on the tick after it is
// made, so the check allows a frame and a half on top.
constexpr double kFlyOutLimitSeconds = 1.0 + 1.5 / 24.0;
// Pieces stand on the centres the game computes; this allows float rounding of the moves.
constexpr float kPlaceSlack = 0.5f;

std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0,
                   double e = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    return buf;
}

} // namespace

std::string BoardWatch::check(platform::Stage& stage)
{
    GameScene* game = runningGame();
    if (game != layer_) {
        flyOutSince_.clear();
        lastPosition_.clear();
        layer_ = game;
    }
    return game ? checkGame(*game, stage.time()) : "";
}

std::string BoardWatch::checkGame(GameScene& g, double now)
{
    const BoardState& board = GameSceneReader(g).board();
    const MatchState& match = GameSceneReader(g).match();
    for (int k = 0; k < kBoardCells; ++k) {
        const BALL_INFO& c = match.cells[static_cast<std::size_t>(k)];
        if (c.color < 1 || c.color > kColorSkull)
            return format("cell %.0f holds colour %.0f", k, c.color);
        if (c.kind < kKindOrdinary || c.kind > kKindBomb)
            return format("cell %.0f holds kind %.0f", k, c.kind);
        if (c.locked != 0 && c.locked != 1)
            return format("cell %.0f has locked = %.0f", k, c.locked);
    }
    if (board.pieces.size() != static_cast<std::size_t>(kBoardCells))
        return format("the board has %.0f pieces", static_cast<double>(board.pieces.size()));

    // A piece that is still moving belongs to some animation under way; one that stands
    // still off its cell with no chain running has been lost.
    // While a chain runs it owns the pieces whatever the other flags say.
    const bool chainRunning =
        !match.inputEnabled || match.specialBusy || match.reshuffling || match.chainRunning;
    for (int k = 0; k < kBoardCells; ++k) {
        const fishSprite* piece = board.pieces[static_cast<std::size_t>(k)];
        if (!piece)
            return format("cell %.0f has no piece", k);
        const platform::Vec2 p = piece->position();
        const auto last = lastPosition_.find(k);
        const bool still =
            last != lastPosition_.end() && last->second.first == p.x && last->second.second == p.y;
        lastPosition_[k] = {p.x, p.y};
        if (chainRunning || !still)
            continue;
        const platform::Vec2 want = g.cellCenter(k / kBoardCols, k % kBoardCols);
        if (std::fabs(p.x - want.x) > kPlaceSlack || std::fabs(p.y - want.y) > kPlaceSlack)
            return format("with no chain running piece %.0f stands at (%.1f, %.1f), not on its "
                          "cell at (%.1f, %.1f)",
                          k, p.x, p.y, want.x, want.y);
    }

    std::set<const platform::Node*> present;
    for (const platform::Node* child : g.children()) {
        if (child->tag() != kFlyOutTag)
            continue;
        present.insert(child);
        const auto [it, fresh] = flyOutSince_.emplace(child, now);
        if (!fresh && now - it->second > kFlyOutLimitSeconds)
            return format("a fly-out made at %.3f s is still there at %.3f s", it->second, now);
    }
    for (auto it = flyOutSince_.begin(); it != flyOutSince_.end();)
        it = present.count(it->first) ? std::next(it) : flyOutSince_.erase(it);
    return "";
}

} // namespace shoal
