#include "app/run/script_player.h"
#include "app/run/state_dump.h"

#include "board/drag.h"
#include "platform/core/stage.h"
#include "screens/game/game_scene.h"

#include <utility>

namespace shoal {
namespace {

// A script time counts as reached on a frame that is this close to it: recordings print six
// decimals, and the frame clock is a sum of float steps.
constexpr double kTimeSlack = 1e-4;

platform::Size screen()
{
    return platform::Stage::get().screenSize();
}

} // namespace

ScriptPlayer::ScriptPlayer(platform::Application& app, const Script& script, DumpWriter dump)
    : app_(app), script_(script), dump_(std::move(dump))
{
}

bool ScriptPlayer::feedFrame(double now)
{
    std::vector<TouchStep> due;
    due.swap(followUps_);
    for (const TouchStep& t : due)
        touch(t);
    const auto& events = script_.events;
    while (next_ < events.size() && events[next_].time <= now + kTimeSlack)
        if (!run(events[next_++]))
            return false;
    return true;
}

bool ScriptPlayer::run(const ScriptEvent& ev)
{
    platform::Stage& stage = platform::Stage::get();
    switch (ev.verb) {
    case ScriptVerb::Down:
        touch({platform::TouchPhase::Began, ev.x1, ev.y1});
        return true;
    case ScriptVerb::Move:
        touch({platform::TouchPhase::Moved, ev.x1, ev.y1});
        return true;
    case ScriptVerb::Up:
        touch({platform::TouchPhase::Ended, ev.x1, ev.y1});
        return true;
    case ScriptVerb::Cancel:
        touch({platform::TouchPhase::Cancelled, ev.x1, ev.y1});
        return true;
    case ScriptVerb::Tap:
        tap(ev.x1, ev.y1);
        return true;
    case ScriptVerb::Drag:
        drag(ev.x1, ev.y1, ev.x2, ev.y2);
        return true;
    case ScriptVerb::Cell: {
        const platform::Vec2 p = cellCentre(ev.row, ev.col);
        tap(p.x, p.y);
        return true;
    }
    case ScriptVerb::Swap: {
        const platform::Vec2 p = cellCentre(ev.row, ev.col);
        const platform::Vec2 step = cellStep(ev.direction);
        drag(p.x, p.y, p.x + step.x, p.y + step.y);
        return true;
    }
    case ScriptVerb::Background:
        app_.toBackground();
        return true;
    case ScriptVerb::Foreground:
        app_.toForeground();
        return true;
    case ScriptVerb::Key:
        stage.dispatchKey(ev.key);
        return true;
    case ScriptVerb::Focus:
        if (ev.gained)
            app_.focusGained();
        else
            app_.focusLost();
        return true;
    case ScriptVerb::Hint:
        // Off the game screen, or with the board busy, a hint shows nothing.
        if (GameScene* game = runningGame())
            game->showHint();
        return true;
    case ScriptVerb::Dump:
        if (!dump_ || dump_(ev))
            return true;
        failed_ = true;
        return false;
    case ScriptVerb::Quit:
        return false;
    }
    return true;
}

// One finger, id 0, as a window's mouse is.
void ScriptPlayer::touch(const TouchStep& t)
{
    platform::Stage::get().dispatchTouches(t.phase, {platform::Touch{0, {t.x, t.y}}});
}

void ScriptPlayer::tap(float x, float y)
{
    touch({platform::TouchPhase::Began, x, y});
    followUps_.push_back({platform::TouchPhase::Ended, x, y});
}

void ScriptPlayer::drag(float x1, float y1, float x2, float y2)
{
    touch({platform::TouchPhase::Began, x1, y1});
    followUps_.push_back({platform::TouchPhase::Moved, x2, y2});
    followUps_.push_back({platform::TouchPhase::Ended, x2, y2});
}

// The game screen's own centre when it runs; the same rule from the screen size otherwise, so
// a script can aim at the board before the board exists.
platform::Vec2 ScriptPlayer::cellCentre(int row, int col) const
{
    if (GameScene* game = runningGame())
        return game->cellCenter(row, col);
    const double w = screen().width * static_cast<double>(rules::kCellWidthShare);
    const double h = screen().height * static_cast<double>(rules::kCellHeightShare);
    return {static_cast<float>(w * col + w * 0.5),
            static_cast<float>(rules::kBoardBottomShare * screen().height + h * row + h * 0.5)};
}

platform::Vec2 ScriptPlayer::cellStep(SwapDirection d) const
{
    const float w = screen().width * rules::kCellWidthShare;
    const float h = screen().height * rules::kCellHeightShare;
    switch (d) {
    case SwapDirection::Left:
        return {-w, 0};
    case SwapDirection::Right:
        return {w, 0};
    case SwapDirection::Up:
        return {0, h};
    case SwapDirection::Down:
        return {0, -h};
    }
    return {};
}

} // namespace shoal
