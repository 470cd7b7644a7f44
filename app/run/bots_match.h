#pragma once

#include "board/match_model.h"

namespace shoal {

// A level played on the match alone, with no screen and no stage: what the greedy and random
// bots play in `shoal sim`. It starts as the game screen starts a level (the same draws in the
// same order) and advances frame by frame as the screen's hook advances its match.
//
// The bots touch the game screen only with taps and one-cell drags on the centres of cells; here
// those touches act on the cells as the screen's touch handlers act on them: the first touch
// selects (or arms a pinata), a second one takes a neighbour, fires the pinata or drops the
// selection, and a release away from the selecting touch's cell is a drag. Nothing else of the
// screen (panels, help, the crab) can be reached by them.
class BotMatch : private MatchListener {
public:
    BotMatch(int level, int screenWidth, int screenHeight);
    BotMatch(const BotMatch&) = delete;
    BotMatch& operator=(const BotMatch&) = delete;

    // A finger down on the centre of `cell`, then up on the centre of `cell`.
    void press(int cell);
    void release(int cell);
    // One frame of `seconds`.
    void frame(double seconds);

    const MatchState& state() const { return match_.state(); }
    bool pieceSelected() const { return pieceSelected_; }
    bool pinataSelected() const { return pinataSelected_; }
    int selectedIndex() const { return selectedIndex_; }
    // The level was won; its rating, as the progress record keeps it.
    bool won() const { return won_; }
    int rating() const { return rating_; }
    bool lost() const { return match_.state().lost; }

private:
    void levelWon(int level, int next) override;
    void drawFishSet() override;

    Match match_;
    int width_;
    int height_;
    bool pieceSelected_ = false;
    bool pinataSelected_ = false;
    bool secondTouchRefused_ = false;
    int selectedIndex_ = 0;
    bool won_ = false;
    int rating_ = 0;
};

} // namespace shoal
