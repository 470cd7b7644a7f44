/*
 * Checks the built game screen from outside: the order in which its parts are stacked and drawn,
 * what shows at the start, which touches go to buttons and which to the board, and how emitters
 * and level digits are set up. The tests read the live nodes through the probe and the options
 * object, and act by tapping through the runner. One folds the layer's children into text and
 * compares it with a fixed list, then holds the real draw list to the same order. Tests that need
 * another level or mode set it first and then rebuild the screen.
 */
#include "game_fixture.h"

#include "platform/core/draw_list.h"
#include "platform/core/menu.h"
#include "platform/core/particles.h"
#include "platform/core/sprite.h"
#include "screens/game/fish_sprite.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The order test uses nameOf through drawingOrder to describe the layer, and layerChildOf to trace
// each drawn item back to it. The touch tests use middleOf to aim at a button or the crab.
class Screen : public GameTest {
protected:
    // A readable name for a child of the layer: the member it is, else what it shows.
    std::string nameOf(const platform::Node* node) const
    {
        // The map is filled on each call from the nodes the screen holds at that moment. Members
        // listed here win over the picture name, so the level digits keep one name whatever number
        // they show.
        const std::map<const platform::Node*, std::string> members = {
            {probe().nodes().delayNode, "delayNode"},
            {probe().nodes().serviceMenu, "serviceMenu"},
            {probe().nodes().buttonMenu, "buttonMenu"},
            {game->options()->state().optionsMenu, "optionsMenu"},
            {game->options()->state().crabSprite, "crabSprite"},
            {probe().nodes().selectFrame, "selectFrame"},
            {probe().nodes().levelTensDigit, "levelDigits"}};
        if (auto it = members.find(node); it != members.end())
            return it->second;
        // The panels node is named by its children in their order, so a panel added, lost or moved
        // changes this one entry of the expected list.
        if (node == probe().nodes().panels) {
            std::string out = "panels:";
            for (const platform::Node* panel : node->children())
                out += " " + nameOf(panel);
            return out;
        }
        // Asked before the general sprite case: a piece must not be named by its picture, or the
        // pieces would not fold into a single run.
        if (dynamic_cast<const fishSprite*>(node))
            return "piece";
        if (dynamic_cast<const platform::ParticleEmitter*>(node))
            return "emitter";
        if (auto sprite = dynamic_cast<const platform::Sprite*>(node))
            return sprite->pictureName();
        // A node of no known kind still takes up an entry, so an unexpected child makes the
        // comparison fail instead of being passed over.
        return "?";
    }

    // The layer's children in drawing order as "z name", runs of one name folded into " xN".
    std::vector<std::string> drawingOrder() const
    {
        std::vector<std::string> out;
        std::string last;
        int run = 0;
        // Writes out the finished run. The guard on run covers the first child, when nothing has
        // been collected yet, and a layer with no children.
        auto flush = [&] {
            if (run > 0)
                out.push_back(run == 1 ? last : last + " x" + std::to_string(run));
        };
        for (const platform::Node* child : game->children()) {
            // The z order is part of the entry, so equal names fold only when they are neighbours
            // on the same z. Forty-eight entries of "2 piece" in a row come out as "2 piece x48".
            const std::string entry = std::to_string(child->zOrder()) + " " + nameOf(child);
            if (entry == last) {
                ++run;
                continue;
            }
            flush();
            last = entry;
            run = 1;
        }
        // The loop writes a run only when the next one begins, so the last run has to be written
        // here.
        flush();
        return out;
    }

    // The child of the layer that a drawn node belongs to.
    const platform::Node* layerChildOf(const platform::Node* node) const
    {
        // Climbs until the parent is the layer. A node outside the layer, or the layer itself,
        // runs off the top of the tree and gives null.
        while (node != nullptr && node->parent() != game)
            node = node->parent();
        return node;
    }

    static platform::Vec2 middleOf(const platform::Rect& r)
    {
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(Screen, LayersDrawInTheScreensOrder)
{
    // The 158 emitters are three for each of the 48 cells, 144 in all, plus 8 row blasts and 6
    // column blasts. Entries that share a z are compared in the order of the children too.
    const std::vector<std::string> expected = {
        "0 GAMEBACKGROUND.jpg",
        "0 delayNode",
        "1 underSea_01.png",
        "1 GAMEGRID.png",
        "2 piece x48",
        "3 emitter x158",
        "5 ball_mask.png",
        "5 top_bar_bg.png",
        "6 coin_probar_bg.png",
        "6 time_probar_bg.png",
        "6 score_bg.png",
        "8 probar_07.png",
        "8 level.png",
        "8 levelDigits",
        "9 selectFrame",
        "10 key_cursor.png",
        "20 panels: gamemask.png gamemask1.png",
        "20 mainmask.png",
        "21 Howtoplay_01_02.png",
        "21 Howtoplay_02_02.png",
        "21 Howtoplay_03_02.png",
        "21 Howtoplay_04_02.png",
        "21 Howtoplay_05_02.png",
        "23 optionsMenu",
        "50 serviceMenu",
        "50 buttonMenu",
        "51 crabSprite",
        "80 good.png",
        "80 great.png",
        "80 excellent.png",
        "80 NOMOREMOVES.png",
        // The banner of a won level, with the pop-ups and above them.
        "80 LEVELS.png",
    };
    EXPECT_EQ(drawingOrder(), expected);

    // What is drawn follows the same order.
    const std::vector<platform::Node*> order = game->children();
    // Starts below the first valid index, so an item of child 0 passes the first comparison.
    long lastIndex = -1;
    const platform::DrawList drawn = runner->drawList();
    ASSERT_FALSE(drawn.items().empty());
    EXPECT_EQ(layerChildOf(drawn.items().front().node), order.front()); // the background
    for (const platform::DrawItem& item : drawn.items()) {
        const platform::Node* owner = layerChildOf(item.node);
        ASSERT_NE(owner, nullptr) << item.label();
        const long index = std::find(order.begin(), order.end(), owner) - order.begin();
        // Equal indexes are allowed because one child may draw several items, as a menu does with
        // its buttons. Only a step back to an earlier child fails.
        EXPECT_GE(index, lastIndex) << item.label();
        lastIndex = index;
    }
}

TEST_F(Screen, ButtonMenuListsPauseButtonsThenHelpAndShowsOnlyPause)
{
    const std::vector<platform::Node*> expected = {probe().nodes().pauseButton,
                                                   probe().nodes().resumeButton,
                                                   probe().nodes().replayButton,
                                                   probe().nodes().homeButton,
                                                   game->options()->state().helpCloseButton,
                                                   game->options()->state().helpPrevButton,
                                                   game->options()->state().helpNextButton};
    // Compares pointers in order, so a button added, missing or out of place fails, not just a
    // wrong count.
    EXPECT_EQ(probe().nodes().buttonMenu->children(), expected);
    for (platform::Node* button : probe().nodes().buttonMenu->children())
        EXPECT_EQ(button->visible(), button == probe().nodes().pauseButton);
    EXPECT_TRUE(probe().nodes().leaderboardButton->visible());
    EXPECT_TRUE(probe().nodes().rateButton->visible());
    EXPECT_FALSE(probe().nodes().pauseMask->visible());
    EXPECT_FALSE(probe().nodes().gameOverMask->visible());
    EXPECT_FALSE(game->options()->state().helpMask->visible());
}

// Where the hidden resume, replay and home buttons lie, a tap reaches the board.
TEST_F(Screen, HiddenButtonsTakeNoTouch)
{
    for (platform::Button* hidden :
         {probe().nodes().resumeButton, probe().nodes().replayButton, probe().nodes().homeButton}) {
        const platform::Vec2 p = hidden->position();
        runner->tap(p.x, p.y);
        EXPECT_TRUE(probe().gesture().pieceSelected) << hidden->normalPicture();
        // The board's own lookup for the same point gives the expected cell, so the test needs no
        // fixed cell numbers for the buttons' places.
        EXPECT_EQ(probe().gesture().selectedIndex, probe().getSelectedBallNum(p));
        EXPECT_FALSE(probe().gesture().dialogShown);
        EXPECT_EQ(runner->stage().runningScene(), game->parent());
        runner->tap(p.x, p.y); // the same piece again drops it for the next round
        ASSERT_FALSE(probe().gesture().pieceSelected);
    }
    // Checked once after the loop, so it covers both taps on each of the three buttons.
    EXPECT_TRUE(runner->audioLog().empty());
}

// A touch that the board read would be a long drag from the selected piece and drop it.
TEST_F(Screen, VisibleButtonsKeepTheirTouchFromTheBoard)
{
    // Each case carries its own proof that the button acted, and whatever must be undone before
    // the next case can select a piece on the board.
    struct Case {
        platform::Button* button;
        std::function<bool()> handled;
        std::function<void()> undo; // what gives the board back its touches
    };
    const std::vector<Case> cases = {
        {probe().nodes().leaderboardButton,
         [&] {
             // The log is tested for being empty first, since back() on an empty one is undefined.
             // Looking at the last entry ties the call to this tap and not to an earlier case.
             return !host::callLog().empty() && host::callLog().back().name == "onLeaderboard" &&
                    game->leaderboardOpen();
         },
         [&] { probe().leaderboard()->close(); }},
        {probe().nodes().rateButton,
         [] { return !host::callLog().empty() && host::callLog().back().name == "onRate"; }, [] {}},
        {probe().nodes().pauseButton, [&] { return probe().gesture().dialogShown; }, [] {}},
    };
    for (const Case& c : cases) {
        tapCell(4, 2);
        ASSERT_TRUE(probe().gesture().pieceSelected);
        const platform::Vec2 p = middleOf(c.button->boundingBox());
        runner->tap(p.x, p.y);
        EXPECT_TRUE(c.handled()) << c.button->normalPicture();
        // The selection made before the tap is the witness: it survives only if the board never
        // saw the touch.
        EXPECT_TRUE(probe().gesture().pieceSelected) << c.button->normalPicture();
        EXPECT_TRUE(probe().match().inputEnabled) << c.button->normalPicture();
        c.undo();
        tapCell(4, 2); // drop the selection
    }
}

TEST_F(Screen, CrabOpensDrawerEvenWhileAChainRuns)
{
    swapWith(4, 2, 4, 3);
    // Makes sure that the swap has shut the board's input before the crab is tapped; on an idle
    // board the test would prove nothing about a running chain.
    ASSERT_FALSE(probe().match().inputEnabled);
    const platform::Vec2 p = middleOf(game->options()->state().crabSprite->boundingBox());
    runner->tap(p.x, p.y);
    EXPECT_TRUE(game->options()->state().optionsOpen);
    EXPECT_FALSE(probe().nodes().rateButton->visible());
}

TEST_F(Screen, EmittersWaitStoppedOnTheBoardWithTheirSettings)
{
    // The sizes are asserted first because the loops below index these lists without any further
    // check.
    ASSERT_EQ(probe().nodes().cellBurstEmitters.size(), 48u);
    ASSERT_EQ(probe().nodes().cellFlashEmitters.size(), 48u);
    ASSERT_EQ(probe().nodes().cellBloomEmitters.size(), 48u);
    ASSERT_EQ(probe().nodes().rowBlastEmitters.size(), 8u);
    ASSERT_EQ(probe().nodes().columnBlastEmitters.size(), 6u);
    using Preset = platform::ParticleEmitter::Preset;
    // Expected scales are multiples of the piece scale, not fixed numbers, so they hold for
    // whatever size the screen gives its pieces.
    const platform::Vec2 piece = game->pieceScale();
    for (int i = 0; i < kBoardCells; ++i) {
        // Cells are numbered row by row, six to a row: i = 13 gives row 2, column 1.
        const platform::Vec2 place = centre(i / 6, i % 6);
        platform::ParticleEmitter* burst = probe().nodes().cellBurstEmitters[i];
        platform::ParticleEmitter* flash = probe().nodes().cellFlashEmitters[i];
        platform::ParticleEmitter* bloom = probe().nodes().cellBloomEmitters[i];
        for (platform::ParticleEmitter* e : {burst, flash, bloom}) {
            EXPECT_EQ(e->position(), place);
            EXPECT_FALSE(e->isActive());
            EXPECT_TRUE(e->visible());
            EXPECT_EQ(e->zOrder(), 3);
        }
        EXPECT_EQ(burst->preset(), Preset::Galaxy);
        EXPECT_EQ(flash->preset(), Preset::Galaxy);
        EXPECT_FLOAT_EQ(flash->duration(), 0.5f);
        EXPECT_FLOAT_EQ(flash->speed(), 100);
        EXPECT_FLOAT_EQ(flash->speedVariance(), 50);
        EXPECT_EQ(bloom->preset(), Preset::Flower);
        EXPECT_FLOAT_EQ(bloom->scaleX(), 3 * piece.x);
        EXPECT_FLOAT_EQ(bloom->scaleY(), 3 * piece.y);
        EXPECT_EQ(bloom->texture()->name, "RED.png");
    }
    // Blasts span the board from its middle column or middle row.
    for (int row = 0; row < 8; ++row) {
        platform::ParticleEmitter* blast = probe().nodes().rowBlastEmitters[row];
        EXPECT_EQ(blast->position(), centre(row, 3));
        EXPECT_FLOAT_EQ(blast->scaleX(), 6 * piece.x);
        EXPECT_FLOAT_EQ(blast->scaleY(), piece.y);
        EXPECT_FALSE(blast->visible());
    }
    for (int col = 0; col < 6; ++col) {
        platform::ParticleEmitter* blast = probe().nodes().columnBlastEmitters[col];
        EXPECT_EQ(blast->position(), centre(4, col));
        EXPECT_FLOAT_EQ(blast->scaleX(), piece.x);
        EXPECT_FLOAT_EQ(blast->scaleY(), 8 * piece.y);
        EXPECT_FALSE(blast->visible());
    }
}

// Emitters are stopped 0.35 s after a removal. In that time a row or column blast must reach both
// ends of its line, and a fish's flash must show its picture's colour, not one of its own.
TEST_F(Screen, BlastsSweepTheWholeLineAndFlashesTakeThePictureColour)
{
    // The switch is static, so it belongs to all emitters and not to this test's screen.
    const bool simulated = platform::ParticleEmitter::simulationEnabled();
    platform::ParticleEmitter::setSimulationEnabled(true);
    // Drives one emitter by hand in steps of a frame, without the runner, so the game's own clock
    // stands still and cannot stop the emitter meanwhile.
    auto runFor = [](platform::ParticleEmitter* e, double seconds) {
        e->restart();
        for (double t = 0; t < seconds; t += kFrame)
            e->simulate(static_cast<float>(kFrame));
    };
    struct Line {
        const char* name;
        platform::ParticleEmitter* emitter;
        float first, last; // centres of the line's end cells along its direction
        float cell;
        bool across;
    };
    // The distance between neighbouring centres is the cell's pitch; half of it leads from a
    // centre to the cell's edge.
    const float cellW = centre(0, 1).x - centre(0, 0).x;
    const float cellH = centre(1, 0).y - centre(0, 0).y;
    const Line lines[] = {
        {"row 2", probe().nodes().rowBlastEmitters[2], centre(2, 0).x, centre(2, 5).x, cellW, true},
        {"column 4", probe().nodes().columnBlastEmitters[4], centre(0, 4).y, centre(7, 4).y, cellH,
         false},
    };
    for (const Line& line : lines) {
        // Just under the 0.35 s after which the game stops its emitters, so the reach measured is
        // one a player can still see.
        runFor(line.emitter, 0.34);
        ASSERT_FALSE(line.emitter->particles().empty()) << line.name;
        // Both start beyond any real position, so the first particle sets them.
        float lo = 1e9f, hi = -1e9f;
        for (const platform::Particle& p : line.emitter->particles()) {
            // A particle's position is in the emitter's own space, and a blast is stretched six or
            // eight times along its line, so it must be converted before it is compared with cell
            // centres. The local name hides the function at() inside this loop only.
            const platform::Vec2 at = line.emitter->toWorld(p.position);
            lo = std::min(lo, line.across ? at.x : at.y);
            hi = std::max(hi, line.across ? at.x : at.y);
        }
        // Petals are born at random places: some land in each end cell.
        EXPECT_LE(lo, line.first + line.cell / 2) << line.name;
        // Counted in cells from the first centre, row 2 runs from 0 to 5: the lowest particle must
        // be at 0.5 or less and the highest at 4.5 or more.
        EXPECT_GE(hi, line.last - line.cell / 2) << line.name;
    }

    platform::ParticleEmitter* flash = probe().nodes().cellFlashEmitters[at(3, 3)];
    runFor(flash, 0.2);
    ASSERT_FALSE(flash->particles().empty());
    for (const platform::Particle& p : flash->particles()) {
        // Near white and grey: the picture's red, green or blue comes through unchanged.
        const int lo = std::min({p.color.r, p.color.g, p.color.b});
        // The gap between strongest and weakest channel measures the tint: 200, 190, 180 passes
        // with a gap of 20, while 255, 200, 200 fails with 55.
        const int hi = std::max({p.color.r, p.color.g, p.color.b});
        EXPECT_GE(lo, 150);
        EXPECT_LE(hi - lo, 40);
    }
    platform::ParticleEmitter::setSimulationEnabled(simulated);
}

TEST_F(Screen, LevelDigitsFollowTheLevel)
{
    struct Case {
        int level;
        const char* tens;
        const char* units;
        platform::Vec2 unitsPlace;
    };
    // Level 7 has a blank tens picture and its units digit further left, at x 44 instead of 66.
    // Level 10 shows that a zero in the units is drawn, not left blank.
    for (const Case& c : {Case{7, "num_blank.png", "num_07.png", {44, 28}},
                          Case{10, "num_01.png", "num_00.png", {66, 28}},
                          Case{23, "num_02.png", "num_03.png", {66, 28}}}) {
        setCurrentLevelNum(c.level);
        rebuildScreen();
        EXPECT_EQ(probe().match().curLevel, c.level);
        EXPECT_EQ(probe().nodes().levelTensDigit->pictureName(), c.tens) << c.level;
        EXPECT_EQ(probe().nodes().levelUnitsDigit->pictureName(), c.units) << c.level;
        // The units digit hangs from the tens digit, which is why the tens sprite stays visible
        // even when its picture is blank.
        EXPECT_EQ(probe().nodes().levelUnitsDigit->parent(), probe().nodes().levelTensDigit);
        EXPECT_EQ(probe().nodes().levelUnitsDigit->position(), c.unitsPlace) << c.level;
        EXPECT_TRUE(probe().nodes().levelTensDigit->visible());
    }
}

TEST_F(Screen, EndlessModeHidesTimeButShowsLevelAndScore)
{
    // Set before the rebuild, so that the new screen is built in this mode.
    setEndlessMode(true);
    rebuildScreen();
    EXPECT_EQ(probe().match().curLevel, 1);
    EXPECT_FALSE(probe().nodes().timeBarFrame->visible());
    EXPECT_FALSE(probe().nodes().timeBar->visible());
    EXPECT_TRUE(probe().nodes().levelTitle->visible());
    EXPECT_TRUE(probe().nodes().levelTensDigit->visible());
    EXPECT_TRUE(probe().nodes().levelUnitsDigit->visible());
    EXPECT_TRUE(probe().nodes().scoreBoard->visible());
    EXPECT_TRUE(probe().nodes().scoreBarFrame->visible());
    EXPECT_TRUE(probe().nodes().scoreMarker->visible());
}

} // namespace
