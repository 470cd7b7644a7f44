#pragma once

#include "board/ball_info.h"
#include "board/match_model.h"
#include "platform/core/label.h"
#include "platform/core/menu.h"
#include "platform/core/particles.h"
#include "platform/core/progress_bar.h"
#include "platform/core/sprite.h"
#include "screens/common/leaderboard_overlay.h"
#include "screens/common/notice.h"
#include "screens/common/options_overlay.h"
#include "screens/common/screen.h"
#include "screens/game/fish_sprite.h"
#include "screens/game/game_layout.h"
#include "screens/scene_factory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The board as the screen shows it: the piece sprites of the match's cells, and the geometry.
struct BoardState {
    int rows = 0;
    int cols = 0;
    std::vector<fishSprite*> pieces; // one per cell, in cell order; owned by the node tree
    float cellWidth = 0;
    float cellHeight = 0;
    float pieceScaleX = 0;
    float pieceScaleY = 0;
};

// What the touch handlers know between a touch and the next.
struct GestureState {
    bool pieceSelected = false;
    bool pinataSelected = false;
    bool dialogShown = false;
    int selectedIndex = 0;
    int targetIndex = 0;
    platform::Vec2 touchStartPos;
    // The touch now down was refused as a second piece (off the board, a skull, a net).
    bool secondTouchRefused = false;
    // The keyboard's cursor on the board (row 0 is the bottom row).
    int cursorRow = kBoardRows / 2;
    int cursorCol = kBoardCols / 2;
};

// How the score bar follows the match's score.
struct LevelState {
    bool scoreBarFrozen = false;
};

// The screen's nodes: non-owning pointers into the node tree, which owns them.
struct ScreenNodes {
    // Invisible, where the chain's timer node has always stood in the layer; the match keeps the
    // chain's time now.
    platform::Sprite* delayNode = nullptr;
    std::vector<platform::ParticleEmitter*> cellBurstEmitters;
    std::vector<platform::ParticleEmitter*> cellFlashEmitters;
    std::vector<platform::ParticleEmitter*> cellBloomEmitters;
    std::vector<platform::ParticleEmitter*> rowBlastEmitters;
    std::vector<platform::ParticleEmitter*> columnBlastEmitters;

    platform::Sprite* seaDecor = nullptr;
    platform::Sprite* boardMask = nullptr;
    // The pause and game-over panels' pictures, with their lettering painted in. Their holder
    // is hidden while help is open, so that the pages hide what is under them as they do over
    // the board; each picture's own visibility still says which panel is up.
    platform::Node* panels = nullptr;
    platform::Sprite* pauseMask = nullptr;
    platform::Sprite* gameOverMask = nullptr;
    // helpMask is the options overlay's.
    platform::Sprite* selectFrame = nullptr;
    platform::Menu* serviceMenu = nullptr;
    platform::Menu* buttonMenu = nullptr;
    platform::Button* pauseButton = nullptr;
    platform::Button* resumeButton = nullptr;
    platform::Button* replayButton = nullptr;
    platform::Button* homeButton = nullptr;
    platform::Button* leaderboardButton = nullptr;
    platform::Button* rateButton = nullptr;

    platform::Sprite* scoreBarFrame = nullptr;
    platform::ProgressBar* scoreBar = nullptr;
    platform::Sprite* timeBarFrame = nullptr;
    platform::ProgressBar* timeBar = nullptr;
    platform::Sprite* scoreBoard = nullptr;
    platform::Label* scoreLabel = nullptr;
    platform::Sprite* scoreMarker = nullptr;
    platform::Vec2 scoreMarkerHome;
    platform::Sprite* goodSprite = nullptr;
    platform::Sprite* greatSprite = nullptr;
    platform::Sprite* excellentSprite = nullptr;
    platform::Sprite* noMovesNotice = nullptr;
    platform::Sprite* levelTitle = nullptr;
    platform::Sprite* levelTensDigit = nullptr;
    platform::Sprite* levelUnitsDigit = nullptr;
    platform::Sprite* keyCursor = nullptr;
    platform::Label* noticeLabel = nullptr; // the notice's, made on its first showing

    // The numbers beside the bars and on the game-over panel, and the banner of a won level
    // (hud.cpp).
    platform::Label* targetLabel = nullptr;
    platform::Label* timeLabel = nullptr;
    platform::Label* gameOverLabel = nullptr;
    platform::Sprite* levelBanner = nullptr;
    platform::Label* bannerLabel = nullptr;
    std::array<platform::Sprite*, 3> bannerSkulls{};
    // Frames on the two pieces of a hint (hint.cpp), made on the first one.
    std::array<platform::Sprite*, 2> hintFrames{};
};

// m:ss of the seconds left, rounded up.
std::string clockText(float seconds);

// A move shown to the player: its two pieces pulse for a while. Found by the reshuffle's own
// search; nothing of it draws from the game's random generator.
struct HintState {
    int shown = 0;                          // hints shown on this screen
    int first = -1, second = -1;            // the cells pulsing now, -1 when none
    float left = 0;                         // seconds of pulse left
    platform::Vec2 firstScale, secondScale; // the pieces' own scales, given back at the end
    // A finger held still on the board asks for a hint.
    bool pressHeld = false;
    double pressSince = 0;
    platform::Vec2 pressAt;
};

template <class Scene> class BasicGameSceneProbe;

// The game screen: the board, the pads around it, the pause and game-over menus and the
// options drawer. Plays level after level without being rebuilt.
//
// The rules run in its Match (board/match_model.h): the cells, the chain's steps and timers, the
// score, the clock and the level flow. The screen feeds it touches and frames and animates what
// it reports. Member functions live in screens/game/, in the file of the rule they show:
// construction and the pads in game_scene.cpp and status_pads.cpp, the board's steps in
// match.cpp, refill.cpp, gesture.cpp, cascade.cpp, moves.cpp, level_flow.cpp and particles.cpp.
// The chain's steps are private: the touches and the frame hook start them. Tests and the
// headless runs read and set the state through GameSceneProbe (screens/game/game_scene_probe.h).
class GameScene : public Screen, public SceneFactory<GameScene>, private MatchListener {
public:
    bool init();

    platform::Vec2 cellCenter(int row, int col) const;
    platform::Vec2 pieceScale() const; // (pieceScaleX * W / 640, pieceScaleY * H / 1136)
    // The same factors on the pads' frame: the level display's digits pulse by them.
    platform::Vec2 padPieceScale() const;
    // The cells' area on screen (y up), for whoever checks the layout from outside.
    platform::Rect boardBox() const;
    // Where each group of the screen's nodes lies (game_layout.h), fixed at the set-up.
    const GameLayout& arrangement() const { return arrangement_; }

    OptionsOverlay* options() override { return options_.get(); }
    const OptionsOverlay* options() const override { return options_.get(); }

    // --- pause menu and in-game buttons ----------------------------------------------------------
    void actPause(platform::Button*);
    void actResume(platform::Button*);
    void actRePlay(platform::Button*);
    void actMainMenu(platform::Button*);
    void actLeaderBoard(platform::Button*);
    void actRate(platform::Button*);

    // A short line over the screen for 2.5 s: what a host, or a save, has to say.
    void showNotice(const std::string& text);

    // --- leaderboard (pause_menu.cpp) -----------------------------------------------------------
    // Built on its first opening.
    void openLeaderboard();
    bool leaderboardOpen() const;
    // An endless run ends (home, replay, quitting the game): its total enters the scores table.
    void endEndlessRun();

    // --- hint (hint.cpp)
    // --------------------------------------------------------------------------- Shows one
    // possible move (H, a controller's Y, a long press, the script verb `hint`) while the board is
    // being played; false when it is not, or no move is left.
    bool showHint();
    static constexpr float kHintSeconds = 2.0f;
    static constexpr double kLongPressSeconds = 0.6;

private:
    template <class Scene> friend class BasicGameSceneProbe;

    // The running total of an endless run, as the score label shows it after a cascade.
    std::int64_t endlessTotal() const;
    // The pulse, and the long press that asks for a hint, frame by frame.
    void updateHint(float dt);
    void endHint();
    void showHintFrames(bool shown);

    void buildScreenNodes(); // step 6 of the set-up: the screen's nodes in their order
    void addShadeUnder(platform::Sprite* panel);

    // --- board (construction and dealing) --------------------------------------------------------
    void initBoard();
    void resetFishLayout();
    void setBallTexture(fishSprite* piece, BALL_INFO cell);

    // --- match resolution ------------------------------------------------------------------------
    void removeBalls();
    void calcRemoveBalls(int anyLine);
    void calcPinataBalls(int color);
    bool isExistPinata() const;
    void action4Chain();
    void action6Chain();
    void action8Chain();

    // --- removal, gravity, refill ----------------------------------------------------------------
    void createNewBalls();
    int getFirstEmptyPos(int col) const;
    int getReplaceNum(int row, int col) const;
    void removeTemp();
    void showWaveEvent(const rules::WaveEvent& event);
    void showNewSpecial(const rules::WaveEvent& event);
    void launchFlyOut(const fishSprite* piece);
    void dropPieces(const rules::RefillResult& refill);

    // --- swap gesture ----------------------------------------------------------------------------
    int getSelectedBallNum(platform::Vec2 location) const;
    void moveAction(int from, int to);
    void exchangeBalls(int a, int b, bool check);
    void actionComplete();
    void selectFirstPiece(platform::Vec2 location);
    void takeSecondPiece(platform::Vec2 location);
    void onTouchesBegan(const std::vector<platform::Touch>& touches) override;
    void onTouchesMoved(const std::vector<platform::Touch>& touches) override;
    void onTouchesEnded(const std::vector<platform::Touch>& touches) override;
    // A touch the system takes away selects nothing and swaps nothing; it only ends a long
    // press.
    void onTouchesCancelled(const std::vector<platform::Touch>&) override
    {
        hint_.pressHeld = false;
    }

    // --- cascade ---------------------------------------------------------------------------------
    void actionParticles();
    void startFalls(); // every piece with a fall distance moves, 0.1 s a cell
    void actionMoves();
    void landFallenPieces();

    // --- moves and reshuffle ---------------------------------------------------------------------
    bool isExistMove();
    void actionNoMoves();

    // --- score, timer, level flow ----------------------------------------------------------------
    void update(float dt); // the per-frame hook: the match's clock and timers
    void bookScore();      // the end of a cascade: score against the level target
    void gameOver();
    void nextlevel(int level);
    void restart();
    void showLevelNumber(int n); // the level display rule

    // --- what the match reports (the files of the rules they show) ---------------------------
    void exchangeStarted(int a, int b) override;                    // gesture.cpp
    void exchangeEnded(int a, int b) override;                      // gesture.cpp
    void netsFreed(const std::vector<int>& cells) override;         // match.cpp
    void waveCarriedOut(const rules::WaveResult& wave) override;    // refill.cpp
    void piecesDropped(const rules::RefillResult& refill) override; // refill.cpp
    void fallsStarted() override;                                   // cascade.cpp
    void fallsLanded() override;                                    // cascade.cpp
    void chainAbandoned() override;                                 // cascade.cpp
    void chainEnded() override;                                     // cascade.cpp
    void noMovesAnnounced() override;                               // moves.cpp
    void scoreBooked(float ratio) override;                         // level_flow.cpp
    void levelWon(int level, int next) override;                    // level_flow.cpp
    void drawFishSet() override;                                    // level_flow.cpp
    void boardDealt(bool newLevel) override;                        // level_flow.cpp
    void clockTicked(float timeLeftPercent) override;               // level_flow.cpp
    void timeUp() override;                                         // level_flow.cpp
    bool clockHeld(const MatchState& state) const override;         // level_flow.cpp
    bool lossShown(const MatchState& state) const override;         // level_flow.cpp

    // --- particles -------------------------------------------------------------------------------
    void setParticleTexture(int col, int row);
    void stopEmitters();
    // The cell's two galaxy emitters take the picture of `color` (1 to 6; others keep theirs).
    void setParticlePicture(int index, int color);
    void startEmitter(platform::ParticleEmitter* emitter);
    platform::ParticleEmitter* addEmitter(platform::ParticleEmitter::Preset preset,
                                          platform::Vec2 place, platform::Vec2 scale);
    void createCellEmitters(int row, int col);
    void createLineEmitters();

    // --- pads ------------------------------------------------------------------------------------
    void buildBarsAndScore(); // the first group, at step 6 of the set-up
    void initPads();
    // The HUD's numbers (hud.cpp): built after the pads, written every frame from the state.
    void buildHudNumbers();
    void refreshHud();
    // The tile of a level just won pops up with its skulls for a moment; touches go through.
    void showLevelBanner(int level, int rating);

    // --- keyboard and window focus (keyboard.cpp) ------------------------------------------------
    bool onKey(const platform::KeyPress& press) override;
    void onFocus(bool gained) override;
    void buildKeyCursor();
    // The cursor shows while the keyboard plays the board, and hides while the mouse is used.
    void showKeyCursor();
    // A tap, as a touch would make it, on the cell under the cursor.
    void pressCursorCell();

    void drawerOpened();
    void drawerClosed();
    void helpOpened();
    void helpClosed();
    bool helpOpen() const { return options_->helpOpen(); }
    // The buttons of whichever panel is up (pause menu, game-over panel or neither), shown.
    void showPanelButtons();

    Match match_;
    BoardState board_;
    GestureState gesture_;
    LevelState level_;
    ScreenNodes nodes_;
    HintState hint_;
    GameLayout arrangement_;
    int hudLevelShown_ = 0;
    void leaderboardCovers(bool covered);

    std::unique_ptr<LeaderboardOverlay> leaderboard_;
    bool dialogUnderLeaderboard_ = false; // dialogShown as the leaderboard found it
    std::unique_ptr<Notice> notice_;
    static constexpr float kNoticeFontSize = 30; // design units
    std::unique_ptr<OptionsOverlay> options_;    // built by the set-up
};
