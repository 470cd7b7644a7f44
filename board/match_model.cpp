#include "board/match_model.h"

#include "board/deal.h"
#include "board/lines.h"
#include "board/move_check.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kExchangeSeconds = 0.2f;
constexpr float kParticleSeconds = 0.35f;
constexpr float kFallSecondsPerCell = 0.1f;
constexpr float kNoMovesWaitSeconds = 3.0f;
constexpr float kRestartNoMovesWaitSeconds = 1.0f;
// The notice grows, holds and shrinks (0.15 s, 0.6 s, 0.15 s); the new deal comes 2.0 s after.
constexpr float kNoticeGrowSeconds = 0.15f;
constexpr float kNoticeHoldSeconds = 0.6f;
constexpr float kNoticeShrinkSeconds = 0.15f;
constexpr float kNoticeToDealSeconds = 2.0f;
constexpr int kPinataFiringPoints = 1500;
constexpr int kEndlessFirstTarget = 4000;
constexpr int kEndlessTargetStep = 2000;

} // namespace

namespace rules {

// p is held as a float, so exactly 80 % of the bar still beats 0.8 while exactly 45 % falls short
// of 0.45.
int ratingFor(float timeLeftPercent)
{
    const float p = static_cast<float>(timeLeftPercent * 0.01);
    int rating = 0;
    if (static_cast<double>(p) > 0.2)
        rating = 1;
    if (static_cast<double>(p) > 0.45)
        rating = 2;
    if (static_cast<double>(p) > 0.8)
        rating = 3;
    return rating;
}

} // namespace rules

Match::Match(MatchLevels levels, bool endless, int level, rules::Rand48& random,
             MatchListener* listener)
    : levels_(levels), endless_(endless), random_(&random), listener_(listener)
{
    state_.curLevel = level;
}

// --- time ---------------------------------------------------------------------------------------

void Match::advance(double seconds)
{
    // A timer armed from here on waits for the next frame, as an action started in a frame does.
    ++frame_;
    runClock(seconds);
    for (auto& lane : lanes_) {
        // Timers armed while the lane runs are appended and left for the next frame.
        const std::size_t count = lane.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (lane[i].done || lane[i].armedAt >= frame_ || !lane[i].timer.step(seconds))
                continue;
            lane[i].done = true;
            const Pending due = lane[i];
            fire(due);
        }
    }
    for (auto& lane : lanes_)
        std::erase_if(lane, [](const Pending& p) { return p.done; });
}

bool Match::timersPending() const
{
    return std::any_of(lanes_.begin(), lanes_.end(), [](const std::vector<Pending>& lane) {
        return std::any_of(lane.begin(), lane.end(), [](const Pending& p) { return !p.done; });
    });
}

void Match::runClock(double seconds)
{
    if (endless_ || listener()->clockHeld(state_))
        return;
    state_.levelElapsed += static_cast<float>(seconds);
    const float left = (1 - state_.levelElapsed / levels_.seconds(state_.curLevel)) * 100;
    // As a progress bar keeps it: within 0 to 100, and NaN as empty.
    state_.timeLeftPercent = left == left ? std::clamp(left, 0.0f, 100.0f) : 0.0f;
    if (!(state_.timeLeftPercent > 0)) {
        state_.levelElapsed = 0;
        gameOver();
    }
    listener()->clockTicked(state_.timeLeftPercent);
}

void Match::arm(Lane lane, Step step, StepTimer timer, int a, int b)
{
    Pending p;
    p.timer = timer;
    p.step = step;
    p.a = a;
    p.b = b;
    p.armedAt = frame_;
    lanes_[lane].push_back(p);
}

void Match::cancel(Lane lane)
{
    for (Pending& p : lanes_[lane])
        p.done = true;
}

void Match::fire(const Pending& due)
{
    switch (due.step) {
    case Step::NoMoves:
        actionNoMoves();
        break;
    case Step::Particles:
        actionParticles();
        break;
    case Step::Moves:
        actionMoves();
        break;
    case Step::ExchangeChecked:
        listener()->exchangeEnded(due.a, due.b);
        removeBalls();
        break;
    case Step::ExchangeUndone:
        listener()->exchangeEnded(due.a, due.b);
        actionComplete();
        break;
    case Step::Reshuffle:
        resetFishLayout();
        // The new deal may have no move either: announced and dealt again until one has.
        if (!isExistMove())
            actionNoMoves();
        break;
    }
}

void Match::delayParticles(float seconds)
{
    arm(kChainLane, Step::Particles, StepTimer(seconds));
}

void Match::delayMoves(float seconds)
{
    arm(kChainLane, Step::Moves, StepTimer(seconds));
}

// --- moves --------------------------------------------------------------------------------------

bool Match::moveAction(int from, int to)
{
    // A firing pinata owns the board until its wave has fallen.
    if (state_.specialBusy)
        return false;
    state_.inputEnabled = false;
    state_.chainRunning = true;
    state_.selectedIndex = from;
    state_.targetIndex = to;
    exchangeBalls(from, to, true);
    return true;
}

void Match::firePinata(int pinataCell, int target)
{
    state_.score += kPinataFiringPoints;
    state_.specialBusy = true;
    state_.removeMarks[pinataCell] = kCodeRemove;
    state_.chainRunning = true;
    state_.selectedIndex = pinataCell;
    state_.targetIndex = target;
    calcPinataBalls(state_.cells[target].color);
    state_.inputEnabled = false;
}

void Match::exchangeBalls(int a, int b, bool check)
{
    // The model shows the exchanged board at once; input stays off until the chain decides.
    std::swap(state_.cells[a], state_.cells[b]);
    listener()->exchangeStarted(a, b);
    arm(kExchangeLane, check ? Step::ExchangeChecked : Step::ExchangeUndone,
        StepTimer(kExchangeSeconds), a, b);
}

void Match::actionComplete()
{
    state_.inputEnabled = true;
    state_.chainRunning = false;
}

// --- the board ----------------------------------------------------------------------------------

void Match::initBoard()
{
    state_.specialBusy = false;
    state_.cells = {};
    rules::dealBoard(state_.cells, *random_);
}

void Match::resetFishLayout()
{
    rules::dealBoard(state_.cells, *random_);
    state_.reshuffling = false;
    listener()->boardDealt(false);
}

void Match::dealNewBoard()
{
    rules::dealBoard(state_.cells, *random_);
    listener()->boardDealt(true);
}

bool Match::isExistMove()
{
    return rules::isExistMove(state_.cells);
}

bool Match::isExistPinata() const
{
    return rules::hasPinata(state_.cells);
}

// --- the chain ----------------------------------------------------------------------------------

void Match::removeBalls()
{
    state_.cascadeDepth = 0;
    calcRemoveBalls(0);
}

void Match::calcRemoveBalls(int anyLine)
{
    state_.recheckPending = false;
    const std::vector<int> freed = rules::searchLines(
        state_.cells, state_.removeMarks, state_.selectedIndex, state_.targetIndex, anyLine);
    listener()->netsFreed(freed);
    createNewBalls();
}

void Match::calcPinataBalls(int color)
{
    rules::markPinata(state_.cells, state_.removeMarks, color);
    createNewBalls();
}

void Match::createNewBalls()
{
    state_.longestFall = 0;
    const rules::WaveResult wave =
        rules::carryOutCodes(state_.cells, state_.removeMarks, state_.specialBusy);
    state_.score += wave.points;
    listener()->waveCarriedOut(wave);

    const rules::RefillResult refill = rules::dropAndRefill(state_.cells, wave.removedInColumn,
                                                            state_.curLevel, endless_, *random_);
    state_.fallDistance = refill.fallDistance;
    state_.longestFall = refill.longestFall;
    listener()->piecesDropped(refill);

    if (state_.longestFall > 0) {
        ++state_.cascadeDepth;
        state_.recheckPending = true;
    }
    delayParticles(kParticleSeconds);
}

void Match::actionParticles()
{
    listener()->fallsStarted();
    state_.specialBusy = false;
    delayMoves(kFallSecondsPerCell * float(state_.longestFall));
}

void Match::actionMoves()
{
    listener()->fallsLanded();
    if (state_.recheckPending) {
        calcRemoveBalls(state_.cascadeDepth);
        return;
    }
    if (state_.cascadeDepth == 0) {
        // The swap made no line at all: it is taken back.
        listener()->swapUndone();
        exchangeBalls(state_.targetIndex, state_.selectedIndex, false);
        return;
    }
    state_.inputEnabled = true;
    state_.chainRunning = false;
    bookScore();
    listener()->chainEnded();
    // The player may still play during the wait; the reshuffle blocks touches itself.
    if (!isExistMove())
        arm(kWaitLane, Step::NoMoves, StepTimer(kNoMovesWaitSeconds));
}

void Match::actionNoMoves()
{
    // Touches are ignored from the notice until the new deal.
    state_.reshuffling = true;
    listener()->noMovesAnnounced();
    arm(kNoticeLane, Step::Reshuffle,
        StepTimer(kNoticeGrowSeconds, kNoticeHoldSeconds, kNoticeShrinkSeconds,
                  kNoticeToDealSeconds));
}

// --- score, clock and level flow ----------------------------------------------------------------

int Match::levelAfter(int level) const
{
    return std::min(level + 1, levels_.last);
}

std::int64_t Match::endlessTotal() const
{
    if (state_.curLevel <= 1)
        return state_.score;
    // The targets of the levels already passed, plus the points since the last level-up.
    std::int64_t total = kEndlessFirstTarget;
    for (int i = 2; i <= state_.curLevel - 1; ++i)
        total += levels_.target(i - 1) + kEndlessTargetStep;
    return total + state_.endlessPointsPastLast + state_.score;
}

void Match::bookScore()
{
    const float target = static_cast<float>(levels_.target(state_.curLevel));
    float ratio = state_.score / target;
    state_.displayScore = state_.score;

    // At most one level is won per cascade; a further excess waits for the next one. A cascade
    // that was still running when the time ran out may raise the score under the game-over
    // panel, but a lost level is not won afterwards.
    if (!endless_) {
        if (static_cast<float>(state_.score) >= target && !listener()->lossShown(state_)) {
            state_.displayScore = static_cast<int>(state_.score - target);
            state_.score = static_cast<int>(state_.score - target);
            ratio = state_.displayScore /
                    static_cast<float>(levels_.target(levelAfter(state_.curLevel)));
            state_.levelElapsed = 0;
            nextlevel(state_.curLevel);
        }
    } else {
        state_.displayScore = endlessTotal();
        if (state_.score >= levels_.target(state_.curLevel)) {
            state_.score = static_cast<int>(state_.score - target);
            ratio = state_.score / static_cast<float>(levels_.target(levelAfter(state_.curLevel)));
            nextlevel(state_.curLevel);
        }
    }
    listener()->scoreBooked(ratio);
}

void Match::gameOver()
{
    state_.lost = true;
    listener()->timeUp();
}

void Match::nextlevel(int level)
{
    const int next = levelAfter(level);
    if (!endless_)
        listener()->levelWon(level, next);
    if (endless_ && next == level)
        state_.endlessPointsPastLast += levels_.target(level);
    state_.curLevel = next;
    listener()->drawFishSet();
    dealNewBoard();
}

void Match::restart()
{
    state_.levelElapsed = 0;
    state_.score = 0;
    if (!endless_)
        state_.displayScore = state_.score;
    if (state_.chainRunning) {
        // The chain's next steps would act on the new deal (swapping back cells the new game
        // never swapped), so it ends here.
        cancel(kChainLane);
        cancel(kExchangeLane);
        listener()->chainAbandoned();
        state_.specialBusy = false;
        state_.recheckPending = false;
        state_.fallDistance.fill(0);
        state_.chainRunning = false;
    }
    // A no-moves wait or notice of the old board must not re-deal the fresh one.
    cancel(kWaitLane);
    cancel(kNoticeLane);
    state_.inputEnabled = true;
    state_.lost = false;
    // A replay in level mode restarts the level the match has reached.
    if (endless_) {
        state_.curLevel = 1;
        state_.endlessPointsPastLast = 0;
    }
    resetFishLayout();
    if (!isExistMove())
        arm(kWaitLane, Step::NoMoves, StepTimer(kRestartNoMovesWaitSeconds));
    state_.reshuffling = false;
}
