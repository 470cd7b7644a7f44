#include "board/deal.h"
#include "host/host.h"
#include "platform/core/actions.h"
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

// A won level brings a fresh board: every cell dealt anew, and every piece brought back to the
// size of its cell.
void dealNewBoard(GameScene& game)
{
    rules::dealBoard(game.cells);
    const platform::Vec2 scale = game.pieceScale();
    for (int i = 0; i < kBoardCells; ++i) {
        game.pieces[i]->setScale(scale.x, scale.y);
        game.setBallTexture(game.pieces[i], game.cells[i]);
    }
}

} // namespace

void GameScene::update(float dt)
{
    showKeyCursor();
    if (isGamePause() || isEndlessMode()) {
        return;
    }
    levelElapsed += dt;
    timeBar->setPercentage((1 - levelElapsed / getCurLevelTime(curLevel)) * 100);
    if (!(timeBar->percentage() > 0)) {
        levelElapsed = 0;
        gameOver();
    }
}

void GameScene::bookScore()
{
    const float target = static_cast<float>(getCurLevelScore(curLevel));
    float ratio = score / target;
    displayScore = score;

    // At most one level is won per cascade; a further excess waits for the next one. A cascade
    // that was still running when the time ran out may raise the score under the game-over
    // panel, but a lost level is not won afterwards.
    const bool lostLevelShown = dialogShown && gameOverMask->visible();
    if (!isEndlessMode()) {
        if (static_cast<float>(score) >= target && !lostLevelShown) {
            displayScore = static_cast<int>(score - target);
            score = static_cast<int>(score - target);
            ratio = displayScore / static_cast<float>(getCurLevelScore(levelAfter(curLevel)));
            levelElapsed = 0;
            nextlevel(curLevel);
        }
    } else {
        if (curLevel > 1) {
            // The targets of the levels already passed, plus the points since the last level-up.
            std::int64_t total = 4000;
            for (int i = 2; i <= curLevel - 1; ++i) {
                total += getCurLevelScore(i - 1) + 2000;
            }
            displayScore = total + endlessPointsPastLast + score;
        }
        if (score >= getCurLevelScore(curLevel)) {
            score = static_cast<int>(score - target);
            ratio = score / static_cast<float>(getCurLevelScore(levelAfter(curLevel)));
            nextlevel(curLevel);
        }
    }

    if (!scoreBarFrozen) {
        scoreBar->setPercentage(ratio * 100);
        const float travel = scoreBarFrame->boundingBox().width - scoreMarker->boundingBox().width;
        scoreMarker->setPosition(scoreMarkerHome.x + ratio * travel, scoreMarkerHome.y);
    }
}

void GameScene::gameOver()
{
    playEffect("ef.mp3");
    setGamePauseState(true);
    gameOverMask->setVisible(true);
    // Under open help pages the panel's buttons wait until the pages are closed.
    if (!helpOpen()) {
        replayButton->setVisible(true);
        homeButton->setVisible(true);
    }
    dialogShown = true;
}

void GameScene::nextlevel(int level)
{
    const int next = levelAfter(level);
    if (!isEndlessMode()) {
        LEVEL_INFO* records = getLevelInfo();
        LEVEL_INFO& won = records[level - 1];
        won.rating = ratingFor(timeBar->percentage());
        won.levelScore = score;
        if (level < kLastLevel) {
            records[level].unlocked = 1;
        }
        host::onSubmitScore(totalRating());
        writeGameInfo();
        if (takeSaveNotice())
            showNotice("PROGRESS NOT SAVED");

        showLevelNumber(next);
        const platform::Vec2 scale = pieceScale();
        levelTensDigit->stopAllActions();
        levelTensDigit->runAction(
            platform::sequence(platform::scaleTo(kDigitPulseSeconds, kDigitPulseScale * scale.x,
                                                 kDigitPulseScale * scale.y),
                               platform::delay(kDigitPulseHoldSeconds),
                               platform::scaleTo(kDigitPulseSeconds, scale.x, scale.y)));
    }

    if (isEndlessMode() && next == level) {
        endlessPointsPastLast += getCurLevelScore(level);
    }
    curLevel = next;
    resetFishTexture(kFishAryCount);
    dealNewBoard(*this);
}

void GameScene::restart()
{
    levelElapsed = 0;
    score = 0;
    if (!isEndlessMode()) {
        displayScore = score;
    }
    scoreLabel->setText("0");
    scoreBar->setPercentage(0);
    scoreMarker->setPosition(scoreMarkerHome);
    if (chainRunning)
        abandonChain();
    // A no-moves wait or notice of the old board must not re-deal the fresh one.
    stopAllActions();
    noMovesNotice->stopAllActions();
    noMovesNotice->setScale(0);
    // A selection belongs to the board that is about to be dealt anew: an armed pinata left
    // behind would fire from a cell that holds an ordinary fish by then.
    pieceSelected = false;
    pinataSelected = false;
    selectFrame->setVisible(false);
    inputEnabled = true;
    setGamePauseState(false);

    gameOverMask->setVisible(false);
    pauseMask->setVisible(false);
    replayButton->setVisible(false);
    resumeButton->setVisible(false);
    homeButton->setVisible(false);
    helpMask->setVisible(false);
    pauseButton->setVisible(true);

    // A replay in level mode restarts the level the screen has reached.
    if (isEndlessMode()) {
        curLevel = 1;
        endlessPointsPastLast = 0;
    }
    resetFishLayout();
    if (!isExistMove()) {
        runAction(
            platform::sequence(platform::delay(1.0f), platform::call([this] { actionNoMoves(); })));
    }
    reshuffling = false;
}

void GameScene::showLevelNumber(int n)
{
    const int tens = n / 10;
    const int units = n % 10;
    if (tens == 0) {
        levelTensDigit->setPicture("num_blank.png");
        levelUnitsDigit->setPosition(44, 28);
    } else {
        levelTensDigit->setPicture(digitPictureName(tens));
        levelUnitsDigit->setPosition(66, 28);
    }
    levelUnitsDigit->setPicture(digitPictureName(units));
}
