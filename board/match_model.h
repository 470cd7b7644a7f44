#pragma once

#include "board/ball_info.h"
#include "board/gravity.h"
#include "board/random.h"
#include "board/step_timer.h"
#include "board/wave.h"

#include <array>
#include <cstdint>
#include <vector>

// One match as the rules run it: the board, the chain of a swap from the exchange to its end,
// the score against the level's target, the level's clock, the no-moves reshuffle and the
// level-ups. It is advanced by game time, frame by frame, and fed by moves; it draws nothing on
// its own but tells a MatchListener what happened, in the order it happened, so a screen can
// animate it and a bot can ignore it.
//
// Every random draw comes from the stream the match is handed, in the order the board functions
// make them; a level-up's new fish set is drawn by the owner, between the booking and the deal.

struct MatchState {
    Cells cells{};
    CellInts removeMarks{};
    CellInts fallDistance{};
    int longestFall = 0;
    int cascadeDepth = 0;
    bool recheckPending = false;
    // From a swap or a fired pinata until the chain gives input back.
    bool chainRunning = false;

    bool inputEnabled = false;
    bool specialBusy = false; // a pinata is firing
    bool reshuffling = false; // from the no-moves notice until the new deal
    // The two cells of the last swap: the first search counts only lines through them, and a
    // swap that made none is taken back between them.
    int selectedIndex = 0;
    int targetIndex = 0;

    int score = 0;
    // The endless running total outgrows 32 bits in a long enough game.
    std::int64_t displayScore = 0;
    int curLevel = 1;
    float levelElapsed = 0;
    // What the time bar shows: the share of the level's time left, 0 to 100.
    float timeLeftPercent = 100;
    // Endless mode: the targets of the level-ups made on the last level, which the level number
    // no longer counts, so the running total shown keeps growing there.
    std::int64_t endlessPointsPastLast = 0;
    bool lost = false; // the time ran out; until the next restart
};

// The level tables the match plays by.
struct MatchLevels {
    std::int32_t (*target)(int level) = nullptr; // points to win the level
    float (*seconds)(int level) = nullptr;       // the level's time limit
    int last = 99;                               // the game stays on this level once reached
};

// What a match tells its owner. Every call comes at the moment the rules take the step; the
// state the match passes or shows is the state after that step.
class MatchListener {
public:
    virtual ~MatchListener() = default;

    // The records of cells a and b were swapped; the pieces have 0.2 s to change places.
    virtual void exchangeStarted(int /*a*/, int /*b*/) {}
    // The exchange's time is up: the pieces stand on their new cells from here on.
    virtual void exchangeEnded(int /*a*/, int /*b*/) {}
    // A search took the nets off these cells.
    virtual void netsFreed(const std::vector<int>& /*cells*/) {}
    // A wave carried its codes out (its points are in the score already).
    virtual void waveCarriedOut(const rules::WaveResult& /*wave*/) {}
    // The wave's gravity and refill: the records are final, the pieces have yet to fall.
    virtual void piecesDropped(const rules::RefillResult& /*refill*/) {}
    // The particle pause is over: the pieces with a fall distance start to fall.
    virtual void fallsStarted() {}
    // The longest fall has had its time: every falling piece stands on its cell.
    virtual void fallsLanded() {}
    // A swap made no line: the pieces go back (exchangeStarted follows).
    virtual void swapUndone() {}
    // The cascade's score was booked; `ratio` is the score bar's new share (not clamped).
    virtual void scoreBooked(float /*ratio*/) {}
    // A chain that removed pieces has ended; input is back.
    virtual void chainEnded() {}
    // `level` was won, before the next level's fish and board are drawn. In level mode only.
    virtual void levelWon(int /*level*/, int /*next*/) {}
    // Every level-up draws a new set of fish from the shared generator, before the new deal.
    virtual void drawFishSet() {}
    // Every cell was dealt anew; `newLevel` when a level-up brought the board (the pieces then
    // also take their cell's size).
    virtual void boardDealt(bool /*newLevel*/) {}
    // No move is left: the notice shows, and the board is dealt anew 2.9 s later.
    virtual void noMovesAnnounced() {}
    // The level's clock ran this frame (after the time-up, if it came); the time bar shows
    // `timeLeftPercent`.
    virtual void clockTicked(float /*timeLeftPercent*/) {}
    // The time ran out.
    virtual void timeUp() {}
    // A running chain was dropped (a restart in the middle of it).
    virtual void chainAbandoned() {}

    // The clock stands still (paused, or the game over): by default once the time ran out.
    virtual bool clockHeld(const MatchState& state) const { return state.lost; }
    // A level lost is never won by a cascade that ends afterwards while the loss is shown.
    virtual bool lossShown(const MatchState& state) const { return state.lost; }
};

namespace rules {
// Skulls for the share of the level's time left when it was won (the time bar's percentage).
int ratingFor(float timeLeftPercent);
} // namespace rules

class Match {
public:
    Match() = default;
    // `random` and `listener` must outlive the match; without a listener nothing is told.
    Match(MatchLevels levels, bool endless, int level, rules::Rand48& random,
          MatchListener* listener);

    const MatchState& state() const { return state_; }
    // For tests and tools that set a board or a score up before the next step.
    MatchState& state() { return state_; }
    bool endless() const { return endless_; }

    // One frame of game time: the level's clock, then the timers due, in the order the game has
    // always run them (the waits before a reshuffle, the chain's pauses, the exchange, the
    // notice before the new deal). A timer armed during this call counts from the next one.
    void advance(double seconds);
    // Any timer still to fire.
    bool timersPending() const;

    // --- moves ---------------------------------------------------------------------------------
    // A swap of two neighbouring cells; refused (false) while a pinata fires.
    bool moveAction(int from, int to);
    // Fires the pinata on `pinataCell` at the colour of `target`: 1500 points, and every fish of
    // that colour goes.
    void firePinata(int pinataCell, int target);

    // --- the board -----------------------------------------------------------------------------
    // The first deal of a board, before anything shows it.
    void initBoard();
    void resetFishLayout();
    bool isExistMove();
    bool isExistPinata() const;

    // --- the chain's steps, each also run on its own by tests ----------------------------------
    void exchangeBalls(int a, int b, bool check);
    void removeBalls();
    void calcRemoveBalls(int anyLine);
    void calcPinataBalls(int color);
    void createNewBalls();
    void actionParticles();
    void actionMoves();
    void actionComplete();
    void actionNoMoves();

    // --- score, clock and level flow -----------------------------------------------------------
    void bookScore();
    void gameOver();
    void nextlevel(int level);
    void restart();
    // The running total of an endless run, as the score label shows it after a cascade.
    std::int64_t endlessTotal() const;
    // The level after `level`, within the tables.
    int levelAfter(int level) const;

private:
    enum class Step { NoMoves, Particles, Moves, ExchangeChecked, ExchangeUndone, Reshuffle };
    // The timers run in this order within a frame.
    enum Lane { kWaitLane, kChainLane, kExchangeLane, kNoticeLane, kLaneCount };
    struct Pending {
        StepTimer timer;
        Step step = Step::Moves;
        int a = -1; // the exchange's two cells
        int b = -1;
        std::uint64_t armedAt = 0;
        bool done = false;
    };

    void arm(Lane lane, Step step, StepTimer timer, int a = -1, int b = -1);
    void cancel(Lane lane);
    void fire(const Pending& due);
    void delayParticles(float seconds);
    void delayMoves(float seconds);
    void dealNewBoard();
    void runClock(double seconds);

    MatchListener* listener() { return listener_ != nullptr ? listener_ : &quiet_; }

    MatchState state_;
    MatchLevels levels_;
    bool endless_ = false;
    rules::Rand48* random_ = nullptr;
    MatchListener* listener_ = nullptr;
    MatchListener quiet_;
    std::array<std::vector<Pending>, kLaneCount> lanes_;
    std::uint64_t frame_ = 0;
};
