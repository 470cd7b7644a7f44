/*
 * Shows a score panel over a host screen and pauses the game meanwhile. The constructor builds all
 * the nodes hidden and adds them to the screen, keeping raw pointers to them. open() then reads
 * rating, runs and levels afresh, turns the nodes on and ends in showLevelsPage(), which has the
 * last word on which level cells and pager parts are seen. close() hides everything and puts the
 * earlier pause state back. The nodes in nodes_ are switched as a group; the menu is switched
 * beside them.
 */
#include "screens/common/leaderboard_overlay.h"

#include "screens/common/z_order.h"
#include "screens/layout.h"
#include "shell/endless_scores.h"
#include "shell/progress.h"
#include "shell/scaling.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using zorder::game::kLeaderboardMenuZ;
using zorder::game::kLeaderboardPanelZ;
using zorder::game::kLeaderboardTextZ;

// Design places of the panel's picture (leaderboard_panel.png), y up from the bottom.
constexpr float kCloseX = 578, kCloseY = 1070;
constexpr float kRatingY = 978;
// Rows go down from the first: row i sits at 866 - 31 * i, so the third is at 804.
constexpr float kRunY0 = 866, kRunStep = 31;
constexpr float kRunRankX = 74, kRunScoreX = 262, kRunLevelX = 350, kRunDateX = 490;
// The eleventh row of a column is at 494 - 34 * 10 = 154, which keeps it above the pager at 104.
constexpr float kLevelY0 = 494, kLevelStep = 34;
constexpr float kLevelColumnX[3] = {44, 228, 412};
constexpr float kPagerY = 104;
constexpr float kPrevX = 220, kNextX = 420;
constexpr float kTextSize = 22;
// 50 * 0.38 = 19 design units, the step between skulls in build(), so the three stand edge to
// edge. Change both together.
constexpr float kSkullScale = 0.38f; // SKULL_center.png is 50 wide

const platform::Color kInk{26, 51, 82, 255};

} // namespace

LeaderboardOverlay::LeaderboardOverlay(platform::Node& screen, const layout::DesignFrame& frame,
                                       std::function<void(bool)> covers)
    : screen_(screen), frame_(frame), covers_(std::move(covers))
{
    build();
}

// Makes a hidden, empty label and enters it in nodes_; a label made any other way would miss the
// switching in open() and close().
platform::Label* LeaderboardOverlay::addLabel(float x, float y, float size, platform::HAlign align)
{
    auto label = platform::Label::create("", "impact.ttf", size * frame_.scaleY());
    label->setAlignment(align, platform::VAlign::Center);
    // The place is the text's left end, centre or right end: the anchor follows the alignment.
    const float ax = align == platform::HAlign::Left    ? 0.0f
                     : align == platform::HAlign::Right ? 1.0f
                                                        : 0.5f;
    label->setAnchor({ax, 0.5f});
    label->setColor(kInk);
    label->setPosition(frame_.design(x, y));
    label->setVisible(false);
    platform::Label* raw = screen_.add(std::move(label), kLeaderboardTextZ);
    nodes_.push_back(raw);
    return raw;
}

void LeaderboardOverlay::build()
{
    auto picture = platform::Sprite::create("leaderboard_panel.png");
    picture->setPosition(frame_.share(0.5, 0.5));
    picture->setVisible(false);
    panel = frame_.stretch(screen_.add(std::move(picture), kLeaderboardPanelZ));
    nodes_.push_back(panel);

    ratingLabel = addLabel(560, kRatingY, 30, platform::HAlign::Right);
    // The table has a fixed number of rows and the ranks are written once, here; open() fills the
    // other columns.
    for (int i = 0; i < static_cast<int>(kEndlessTableSize); ++i) {
        const float y = kRunY0 - kRunStep * static_cast<float>(i);
        RunRow row{addLabel(kRunRankX, y, kTextSize, platform::HAlign::Center),
                   addLabel(kRunScoreX, y, kTextSize, platform::HAlign::Right),
                   addLabel(kRunLevelX, y, kTextSize, platform::HAlign::Center),
                   addLabel(kRunDateX, y, kTextSize, platform::HAlign::Center)};
        row.rank->setText(std::to_string(i + 1));
        runRows.push_back(row);
    }
    for (int i = 0; i < kLevelsPerPage; ++i) {
        // Cells fill column by column: i = 23 gives column 23 / 11 = 2 and row 23 % 11 = 1, so x =
        // 412 and y = 460.
        const float x = kLevelColumnX[i / 11];
        const float y = kLevelY0 - kLevelStep * static_cast<float>(i % 11);
        LevelCell cell{};
        cell.level = addLabel(x + 18, y, kTextSize, platform::HAlign::Center);
        for (int k = 0; k < 3; ++k) {
            auto skull = platform::Sprite::create("SKULL_center.png");
            skull->setPosition(frame_.design(x + 52 + 19 * k, y));
            skull->setScale(kSkullScale * frame_.scaleX(), kSkullScale * frame_.scaleY());
            skull->setVisible(false);
            cell.skulls[k] = screen_.add(std::move(skull), kLeaderboardTextZ);
            nodes_.push_back(cell.skulls[k]);
        }
        cell.score = addLabel(x + 172, y, kTextSize, platform::HAlign::Right);
        levelCells.push_back(cell);
    }
    pageLabel = addLabel(320, kPagerY, kTextSize, platform::HAlign::Center);

    auto buttons = platform::Menu::create();
    // Reaches the menu through `buttons`, so it can be used only until that pointer is moved into
    // the screen below.
    auto addButton = [&](const char* normal, const char* pressed, float x, float y,
                         platform::ButtonHandler handler) {
        auto b = platform::Button::create(normal, pressed, std::move(handler));
        b->setPosition(frame_.design(x, y));
        return frame_.stretch(buttons->addButton(std::move(b)));
    };
    // The handlers capture `this`: the overlay must stay alive and at the same address while its
    // buttons can be pressed.
    closeButton = addButton("leaderboard_close.png", "leaderboard_close_down.png", kCloseX, kCloseY,
                            [this](platform::Button*) { close(); });
    prevButton = addButton("Howtoplay_btn_04.png", "Howtoplay_btn_down_04.png", kPrevX, kPagerY,
                           [this](platform::Button*) { showLevelsPage(page_ - 1); });
    nextButton = addButton("Howtoplay_btn_06.png", "Howtoplay_btn_down_06.png", kNextX, kPagerY,
                           [this](platform::Button*) { showLevelsPage(page_ + 1); });
    buttons->setVisible(false);
    menu = screen_.add(std::move(buttons), kLeaderboardMenuZ);
}

void LeaderboardOverlay::open()
{
    // A second open() would read the pause this panel set itself, and close() would then leave the
    // game paused.
    if (open_)
        return;
    open_ = true;
    pausedBefore_ = isGamePause();
    setGamePauseState(true);
    if (covers_)
        covers_(true);

    ratingLabel->setText(std::to_string(totalRating()));
    const std::vector<EndlessRun> runs = loadEndlessRuns();
    // Goes by rows, not runs: runs beyond the table are ignored, and rows without a run show a
    // dash for the score and blanks for the rest.
    for (std::size_t i = 0; i < runRows.size(); ++i) {
        const bool has = i < runs.size();
        runRows[i].score->setText(has ? std::to_string(runs[i].score) : "-");
        runRows[i].level->setText(has ? std::to_string(runs[i].level) : "");
        runRows[i].date->setText(has ? runs[i].date : "");
    }
    levelsPlayed.clear();
    const LEVEL_INFO* info = getLevelInfo();
    // A level counts as played when it has a rating or a score. Index i becomes level number i +
    // 1.
    for (int i = 0; i < kLevelCount; ++i)
        if (info[i].rating > 0 || info[i].levelScore > 0)
            levelsPlayed.push_back(i + 1);

    // This also turns on cells that have no level and the pager, so showLevelsPage() has to come
    // after it to hide them.
    for (platform::Node* n : nodes_)
        n->setVisible(true);
    menu->setVisible(true);
    playEffect("ef_click.mp3");
    showLevelsPage(0);
}

int LeaderboardOverlay::levelsPages() const
{
    const int n = static_cast<int>(levelsPlayed.size());
    // Rounds up: 34 levels give (34 + 32) / 33 = 2 pages. No levels give 0, raised to 1 so that
    // the clamp in showLevelsPage() has a valid range.
    return std::max(1, (n + kLevelsPerPage - 1) / kLevelsPerPage);
}

void LeaderboardOverlay::showLevelsPage(int n)
{
    // The pager buttons ask for page_ - 1 or page_ + 1 unchecked; the clamp keeps them on the
    // first or last page.
    page_ = std::clamp(n, 0, levelsPages() - 1);
    const LEVEL_INFO* info = getLevelInfo();
    for (int i = 0; i < kLevelsPerPage; ++i) {
        // On page_ 1, cell 2 shows entry 33 + 2 = 35 of levelsPlayed.
        const std::size_t at =
            static_cast<std::size_t>(page_) * kLevelsPerPage + static_cast<std::size_t>(i);
        LevelCell& cell = levelCells[static_cast<std::size_t>(i)];
        // While the panel is closed every cell stays hidden, so a call then changes only the page
        // and the pager's text.
        const bool has = open_ && at < levelsPlayed.size();
        cell.level->setVisible(has);
        cell.score->setVisible(has);
        for (int k = 0; k < 3; ++k)
            cell.skulls[k]->setVisible(has);
        if (!has)
            continue;
        // levelsPlayed holds numbers from 1, the info array counts from 0.
        const LEVEL_INFO& level = info[levelsPlayed[at] - 1];
        cell.level->setText(std::to_string(levelsPlayed[at]));
        cell.score->setText(std::to_string(level.levelScore));
        // Skulls not earned stay visible but faint: with 2 earned, the third is drawn at a quarter
        // opacity.
        const int skulls = std::clamp(level.rating, std::int32_t{0}, kMaxRating);
        for (int k = 0; k < 3; ++k)
            cell.skulls[k]->setOpacity(k < skulls ? 1.0f : 0.25f);
    }
    const bool paged = levelsPages() > 1;
    prevButton->setVisible(open_ && paged);
    nextButton->setVisible(open_ && paged);
    pageLabel->setVisible(open_ && paged);
    pageLabel->setText(std::to_string(page_ + 1) + " / " + std::to_string(levelsPages()));
}

void LeaderboardOverlay::close()
{
    // Without this, closing a closed panel would write an old pausedBefore_ over the current pause
    // state.
    if (!open_)
        return;
    open_ = false;
    playEffect("ef_click.mp3");
    for (platform::Node* n : nodes_)
        n->setVisible(false);
    menu->setVisible(false);
    setGamePauseState(pausedBefore_);
    if (covers_)
        covers_(false);
}
