#include "board/deal.h"
#include "host/host.h"
#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "platform/core/words.h"
#include "screens/game/game_scene.h"
#include "shell/asset_names.h"
#include "shell/fish_catalogue.h"
#include "shell/level_targets.h"
#include "shell/progress.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <cstdint>

namespace {

// The targets and the progress records hold levels 1 to 99 only: once level 99 is reached the
// game stays on it.
constexpr int kLastLevel = kLevelCount;

constexpr float kDigitPulseSeconds = 0.2f;
constexpr float kDigitPulseHoldSeconds = 0.3f;
constexpr float kDigitPulseScale = 1.7f;

int levelAfter(int level)
{
    return std::min(level + 1, kLastLevel);
}

// Skulls for the share of time left; p is held as a float, so exactly 80 % of the bar still
// beats 0.8 while exactly 45 % falls short of 0.45.
int ratingFor(float timeLeftPercent)
{
    const float p = static_cast<float>(timeLeftPercent * 0.01);
    int rating = 0;
    if (static_cast<double>(p) > 0.2) {
        rating = 1;
    }
    if (static_cast<double>(p) > 0.45) {
        rating = 2;
    }
    if (static_cast<double>(p) > 0.8) {
        rating = 3;
    }
    return rating;
}

} // namespace

void GameScene::dealNewBoard()
{
    rules::dealBoard(board_.cells, gameRandom());
    const platform::Vec2 scale = pieceScale();
    for (int i = 0; i < kBoardCells; ++i) {
        board_.pieces[i]->setScale(scale.x, scale.y);
        setBallTexture(board_.pieces[i], board_.cells[i]);
    }
}

void GameScene::update(float dt)
{
    showKeyCursor();
    updateHint(dt);
    refreshHud();
    if (isGamePause() || isEndlessMode()) {
        return;
    }
    level_.levelElapsed += dt;
    nodes_.timeBar->setPercentage((1 - level_.levelElapsed / getCurLevelTime(level_.curLevel)) *
                                  100);
    if (!(nodes_.timeBar->percentage() > 0)) {
        level_.levelElapsed = 0;
        gameOver();
    }
    refreshHud();
}

std::int64_t GameScene::endlessTotal() const
{
    if (level_.curLevel <= 1)
        return level_.score;
    // The targets of the levels already passed, plus the points since the last level-up.
    std::int64_t total = 4000;
    for (int i = 2; i <= level_.curLevel - 1; ++i) {
        total += getCurLevelScore(i - 1) + 2000;
    }
    return total + level_.endlessPointsPastLast + level_.score;
}

void GameScene::bookScore()
{
    const float target = static_cast<float>(getCurLevelScore(level_.curLevel));
    float ratio = level_.score / target;
    level_.displayScore = level_.score;

    // At most one level is won per cascade; a further excess waits for the next one. A cascade
    // that was still running when the time ran out may raise the score under the game-over
    // panel, but a lost level is not won afterwards.
    const bool lostLevelShown = gesture_.dialogShown && nodes_.gameOverMask->visible();
    if (!isEndlessMode()) {
        if (static_cast<float>(level_.score) >= target && !lostLevelShown) {
            level_.displayScore = static_cast<int>(level_.score - target);
            level_.score = static_cast<int>(level_.score - target);
            ratio = level_.displayScore /
                    static_cast<float>(getCurLevelScore(levelAfter(level_.curLevel)));
            level_.levelElapsed = 0;
            nextlevel(level_.curLevel);
        }
    } else {
        level_.displayScore = endlessTotal();
        if (level_.score >= getCurLevelScore(level_.curLevel)) {
            level_.score = static_cast<int>(level_.score - target);
            ratio =
                level_.score / static_cast<float>(getCurLevelScore(levelAfter(level_.curLevel)));
            nextlevel(level_.curLevel);
        }
    }

    if (!level_.scoreBarFrozen) {
        nodes_.scoreBar->setPercentage(ratio * 100);
        const float travel =
            nodes_.scoreBarFrame->boundingBox().width - nodes_.scoreMarker->boundingBox().width;
        nodes_.scoreMarker->setPosition(nodes_.scoreMarkerHome.x + ratio * travel,
                                        nodes_.scoreMarkerHome.y);
    }
}

void GameScene::gameOver()
{
    playEffect("ef.mp3");
    setGamePauseState(true);
    nodes_.gameOverMask->setVisible(true);
    // Under open help pages the panel's buttons wait until the pages are closed.
    if (!helpOpen()) {
        nodes_.replayButton->setVisible(true);
        nodes_.homeButton->setVisible(true);
    }
    gesture_.dialogShown = true;
    platform::Stage::get().setFocus(nodes_.replayButton);
}

void GameScene::nextlevel(int level)
{
    const int next = levelAfter(level);
    if (!isEndlessMode()) {
        LEVEL_INFO* records = getLevelInfo();
        LEVEL_INFO& won = records[level - 1];
        won.rating = ratingFor(nodes_.timeBar->percentage());
        won.levelScore = level_.score;
        if (level < kLastLevel) {
            records[level].unlocked = 1;
        }
        host::onSubmitScore(totalRating());
        writeGameInfo();
        if (takeSaveNotice())
            showNotice(platform::translatable("PROGRESS NOT SAVED"));
        showLevelBanner(level, won.rating);

        showLevelNumber(next);
        const platform::Vec2 scale = padPieceScale();
        nodes_.levelTensDigit->stopAllActions();
        nodes_.levelTensDigit->runAction(
            platform::sequence(platform::scaleTo(kDigitPulseSeconds, kDigitPulseScale * scale.x,
                                                 kDigitPulseScale * scale.y),
                               platform::delay(kDigitPulseHoldSeconds),
                               platform::scaleTo(kDigitPulseSeconds, scale.x, scale.y)));
    }

    if (isEndlessMode() && next == level) {
        level_.endlessPointsPastLast += getCurLevelScore(level);
    }
    level_.curLevel = next;
    resetFishTexture(kFishAryCount);
    dealNewBoard();
}

void GameScene::restart()
{
    level_.levelElapsed = 0;
    level_.score = 0;
    if (!isEndlessMode()) {
        level_.displayScore = level_.score;
    }
    nodes_.scoreLabel->setText("0");
    nodes_.scoreBar->setPercentage(0);
    nodes_.scoreMarker->setPosition(nodes_.scoreMarkerHome);
    if (board_.chainRunning)
        abandonChain();
    // A no-moves wait or notice of the old board must not re-deal the fresh one.
    stopAllActions();
    nodes_.noMovesNotice->stopAllActions();
    nodes_.noMovesNotice->setScale(0);
    // A selection belongs to the board that is about to be dealt anew: an armed pinata left
    // behind would fire from a cell that holds an ordinary fish by then.
    gesture_.pieceSelected = false;
    gesture_.pinataSelected = false;
    nodes_.selectFrame->setVisible(false);
    gesture_.inputEnabled = true;
    setGamePauseState(false);

    nodes_.gameOverMask->setVisible(false);
    nodes_.pauseMask->setVisible(false);
    nodes_.replayButton->setVisible(false);
    nodes_.resumeButton->setVisible(false);
    nodes_.homeButton->setVisible(false);
    options_->state().helpMask->setVisible(false);
    nodes_.pauseButton->setVisible(true);

    // A replay in level mode restarts the level the screen has reached.
    if (isEndlessMode()) {
        level_.curLevel = 1;
        level_.endlessPointsPastLast = 0;
    }
    resetFishLayout();
    if (!isExistMove()) {
        runAction(
            platform::sequence(platform::delay(1.0f), platform::call([this] { actionNoMoves(); })));
    }
    gesture_.reshuffling = false;
}

void GameScene::showLevelNumber(int n)
{
    const int tens = n / 10;
    const int units = n % 10;
    if (tens == 0) {
        nodes_.levelTensDigit->setPicture("num_blank.png");
        nodes_.levelUnitsDigit->setPosition(44, 28);
    } else {
        nodes_.levelTensDigit->setPicture(digitPictureName(tens));
        nodes_.levelUnitsDigit->setPosition(66, 28);
    }
    nodes_.levelUnitsDigit->setPicture(digitPictureName(units));
}
