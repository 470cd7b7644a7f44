#pragma once

#include "screens/game/game_scene.h"

// The one door into a game screen for tests, benchmarks and the headless runs: its state, and
// the steps of the chain that a test runs on their own. The screen itself never uses it.
// `GameSceneProbe` reads and sets; `GameSceneReader` (over a const screen) only reads.
template <class Scene> class BasicGameSceneProbe {
public:
    explicit BasicGameSceneProbe(Scene& game) : game_(game) {}

    // The rules' state: cells, chain, score, clock (board/match_model.h).
    auto& match() const { return game_.match_.state(); }
    auto& matchModel() const { return game_.match_; }
    // The pieces that show the cells, and their geometry.
    auto& board() const { return game_.board_; }
    auto& gesture() const { return game_.gesture_; }
    auto& level() const { return game_.level_; }
    auto& nodes() const { return game_.nodes_; }
    // Null until the leaderboard was first opened.
    auto* leaderboard() const { return game_.leaderboard_.get(); }
    auto& hint() const { return game_.hint_; }

    // Shows `cell` on `piece`, as the board does after every change of a cell.
    void setBallTexture(fishSprite* piece, BALL_INFO cell) const
    {
        game_.setBallTexture(piece, cell);
    }
    int getSelectedBallNum(platform::Vec2 location) const
    {
        return game_.getSelectedBallNum(location);
    }
    void setParticlePicture(int index, int color) const { game_.setParticlePicture(index, color); }
    void showLevelNumber(int n) const { game_.showLevelNumber(n); }

    // Steps of the chain, each run on its own.
    void calcRemoveBalls(int anyLine) const { game_.calcRemoveBalls(anyLine); }
    void createNewBalls() const { game_.createNewBalls(); }
    void actionMoves() const { game_.actionMoves(); }
    bool isExistMove() const { return game_.isExistMove(); }
    void actionNoMoves() const { game_.actionNoMoves(); }
    void bookScore() const { game_.bookScore(); }
    void gameOver() const { game_.gameOver(); }

private:
    Scene& game_;
};

using GameSceneProbe = BasicGameSceneProbe<GameScene>;
using GameSceneReader = BasicGameSceneProbe<const GameScene>;
