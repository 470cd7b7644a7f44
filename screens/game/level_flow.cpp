/*
 * Carries the course of a level between the match, which holds the state of play, and the pictures
 * on screen. Some methods only hand a request on to the match. Others read the match's state and
 * bring the bars, digits, panels or, after a win, the saved records into line with it. Every frame
 * passes through update, which sees to the cursor, the hint and the numbers before the match
 * advances. Starting over does both jobs, clearing the screen first and then telling the match.
 */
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

constexpr float kDigitPulseSeconds = 0.2f;
constexpr float kDigitPulseHoldSeconds = 0.3f;
constexpr float kDigitPulseScale = 1.7f;

} // namespace

void GameScene::boardDealt(bool newLevel)
{
    const platform::Vec2 scale = pieceScale();
    for (int i = 0; i < kBoardCells; ++i) {
        // A deal within a level changes only the pictures here and leaves the pieces' scale alone.
        if (newLevel)
            board_.pieces[i]->setScale(scale.x, scale.y);
        setBallTexture(board_.pieces[i], match_.state().cells[i]);
    }
}

void GameScene::update(float dt)
{
    showKeyCursor();
    updateHint(dt);
    refreshHud();
    // The match keeps time with the actions, which get the frame's step unrounded.
    match_.advance(platform::Stage::get().frameStep());
}

bool GameScene::clockHeld(const MatchState&) const
{
    // The answer comes from the shared pause state, not from the match: timeUp sets it and restart
    // clears it.
    return isGamePause();
}

void GameScene::clockTicked(float timeLeftPercent)
{
    nodes_.timeBar->setPercentage(timeLeftPercent);
    refreshHud();
}

std::int64_t GameScene::endlessTotal() const
{
    return match_.endlessTotal();
}

void GameScene::bookScore()
{
    match_.bookScore();
}

bool GameScene::lossShown(const MatchState&) const
{
    // timeUp raises both of these. restart hides the mask, which by itself makes this false again.
    return gesture_.dialogShown && nodes_.gameOverMask->visible();
}

void GameScene::scoreBooked(float ratio)
{
    if (level_.scoreBarFrozen)
        return;
    nodes_.scoreBar->setPercentage(ratio * 100);
    // The marker's run is the frame's width less its own. With a frame 500 wide and a marker of
    // 40, a ratio of 0.5 moves it 230 from its home place, while the bar stands at 50.
    const float travel =
        nodes_.scoreBarFrame->boundingBox().width - nodes_.scoreMarker->boundingBox().width;
    nodes_.scoreMarker->setPosition(nodes_.scoreMarkerHome.x + ratio * travel,
                                    nodes_.scoreMarkerHome.y);
}

void GameScene::gameOver()
{
    match_.gameOver();
}

void GameScene::timeUp()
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
    match_.nextlevel(level);
}

void GameScene::levelWon(int level, int next)
{
    const MatchState& match = match_.state();
    LEVEL_INFO* records = getLevelInfo();
    LEVEL_INFO& won = records[level - 1];
    won.rating = rules::ratingFor(match.timeLeftPercent);
    won.levelScore = match.score;
    // Levels count from 1 and records from 0, so records[level] belongs to the level after the one
    // won: winning level 3 unlocks records[3], which is level 4. The last level has none after it.
    if (level < kLevelCount) {
        records[level].unlocked = 1;
    }
    // Comes after the records are changed, so that the total and the save can take in this win.
    host::onSubmitScore(totalRating());
    writeGameInfo();
    if (takeSaveNotice())
        showNotice(platform::translatable("PROGRESS NOT SAVED"));
    showLevelBanner(level, won.rating);

    showLevelNumber(next);
    // The pulse ends on this fixed scale and not on the digit's present one, so a pulse cut short
    // by the next win cannot leave the digit enlarged.
    const platform::Vec2 scale = padPieceScale();
    nodes_.levelTensDigit->stopAllActions();
    nodes_.levelTensDigit->runAction(
        platform::sequence(platform::scaleTo(kDigitPulseSeconds, kDigitPulseScale * scale.x,
                                             kDigitPulseScale * scale.y),
                           platform::delay(kDigitPulseHoldSeconds),
                           platform::scaleTo(kDigitPulseSeconds, scale.x, scale.y)));
}

void GameScene::drawFishSet()
{
    resetFishTexture(kFishAryCount);
}

void GameScene::restart()
{
    nodes_.scoreLabel->setText("0");
    nodes_.scoreBar->setPercentage(0);
    nodes_.scoreMarker->setPosition(nodes_.scoreMarkerHome);
    nodes_.noMovesNotice->stopAllActions();
    nodes_.noMovesNotice->setScale(0);
    // A selection belongs to the board that is about to be dealt anew: an armed pinata left
    // behind would fire from a cell that holds an ordinary fish by then.
    gesture_.pieceSelected = false;
    gesture_.pinataSelected = false;
    nodes_.selectFrame->setVisible(false);
    setGamePauseState(false);

    nodes_.gameOverMask->setVisible(false);
    nodes_.pauseMask->setVisible(false);
    nodes_.replayButton->setVisible(false);
    nodes_.resumeButton->setVisible(false);
    nodes_.homeButton->setVisible(false);
    options_->state().helpMask->setVisible(false);
    nodes_.pauseButton->setVisible(true);

    // Comes last, so that the match starts over with the old selection dropped, the panels hidden
    // and the pause lifted.
    match_.restart();
}

void GameScene::showLevelNumber(int n)
{
    const int tens = n / 10;
    const int units = n % 10;
    // Level 7 gets a blank tens picture and its 7 at 44; level 12 gets a 1 and, further right at
    // 66, a 2.
    if (tens == 0) {
        nodes_.levelTensDigit->setPicture("num_blank.png");
        nodes_.levelUnitsDigit->setPosition(44, 28);
    } else {
        nodes_.levelTensDigit->setPicture(digitPictureName(tens));
        nodes_.levelUnitsDigit->setPosition(66, 28);
    }
    nodes_.levelUnitsDigit->setPicture(digitPictureName(units));
}
