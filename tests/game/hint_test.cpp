#include "game_fixture.h"

#include "board/move_check.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

using picture::boardFrom;

// The quiet board with one gap: on the bottom row the 2 between two 5s, with a 5 above it.
// The search meets that move first: cell 1 (the gap) with cell 7 (the 5 above).
Cells gapBoard()
{
    return boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "525456"});
}

class Hint : public GameTest {
protected:
    void SetUp() override
    {
        startOn(gapBoard());
        ASSERT_TRUE(probe().match().inputEnabled);
    }
    platform::Vec2 scaleOf(int index) const
    {
        const fishSprite* p = probe().board().pieces[static_cast<std::size_t>(index)];
        return {p->scaleX(), p->scaleY()};
    }
    void step(double seconds) { runner->stepFrames(framesFor(seconds)); }
};

TEST_F(Hint, HKeyPulsesBothPiecesOfTheSearchsMoveForTwoSecondsThenGivesTheirSizeBack)
{
    const platform::Vec2 first = scaleOf(1), second = scaleOf(7), other = scaleOf(2);
    const Cells before = probe().match().cells;
    ASSERT_TRUE(runner->key("h"));
    EXPECT_EQ(probe().hint().first, 1);
    EXPECT_EQ(probe().hint().second, 7);
    EXPECT_EQ(probe().hint().shown, 1);

    // A frame on each of the two pieces, where they stand.
    const auto& frames = probe().nodes().hintFrames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_NE(frames[i], nullptr);
        EXPECT_TRUE(frames[i]->visible());
        EXPECT_EQ(frames[i]->position(), game->cellCenter(i == 0 ? 0 : 1, 1));
    }

    step(0.25); // the top of the first swell
    EXPECT_GT(scaleOf(1).x, first.x * 1.1f);
    EXPECT_GT(scaleOf(7).y, second.y * 1.1f);
    EXPECT_EQ(scaleOf(2), other);

    step(GameScene::kHintSeconds);
    EXPECT_FALSE(frames[0]->visible());
    EXPECT_FALSE(frames[1]->visible());
    EXPECT_EQ(probe().hint().first, -1);
    EXPECT_EQ(scaleOf(1), first);
    EXPECT_EQ(scaleOf(7), second);
    EXPECT_EQ(std::memcmp(probe().match().cells.data(), before.data(), sizeof(Cells)), 0);
    EXPECT_EQ(probe().hint().shown, 1);
}

// A finger held still on the board for 0.6 s asks for a hint; what it selected stays selected.
TEST_F(Hint, LongPressAsksForAHintAndLeavesTheSelectionAlone)
{
    struct Case {
        const char* name;
        double held;
        float movedCells; // how far the finger wanders while held
        bool hint;
    };
    const Case cases[] = {
        {"held 0.7 s", 0.7, 0, true},
        {"held 0.4 s", 0.4, 0, false},
        {"held, wobbling a little", 0.7, 0.1f, true},
        {"moved off while held", 0.7, 0.6f, false},
    };
    for (const Case& c : cases) {
        startOn(gapBoard());
        const platform::Vec2 p = centre(5, 2);
        runner->touchDown(p.x, p.y);
        runner->stepFrames(1);
        const float away = c.movedCells * (centre(5, 3).x - p.x);
        runner->touchMove(p.x + away, p.y);
        step(c.held);
        EXPECT_EQ(probe().hint().shown, c.hint ? 1 : 0) << c.name;
        EXPECT_TRUE(probe().gesture().pieceSelected) << c.name;
        runner->touchUp(p.x + away, p.y);
        runner->stepFrames(1);
        if (c.hint) {
            EXPECT_FALSE(probe().match().chainRunning)
                << c.name << ": a release in place swaps nothing";
        }
    }
}

TEST_F(Hint, NoHintWhileThePanelIsUpOrNoMoveIsLeft)
{
    game->actPause(probe().nodes().pauseButton);
    EXPECT_FALSE(game->showHint());
    runner->key("h");
    EXPECT_EQ(probe().hint().shown, 0);
    game->actResume(probe().nodes().resumeButton);

    setBoard(boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "123456"}));
    EXPECT_FALSE(game->showHint());
    EXPECT_EQ(probe().hint().first, -1);
}

// A hint reads the board and draws nothing from the game's generator: the same seed with and
// without one deals the same next pieces, and the hinted swap is one the game keeps.
TEST_F(Hint, DrawsNothingFromTheGameGeneratorAndPointsAtAKeptSwap)
{
    auto play = [this](bool withHint) {
        startOn(gapBoard(), kSeed);
        if (withHint) {
            EXPECT_TRUE(game->showHint());
        }
        step(0.5);
        swapWith(0, 1, 1, 1);
        step(3.0);
        return std::make_pair(probe().match().cells, gameRandom().next());
    };
    const auto [cellsWith, nextWith] = play(true);
    EXPECT_GT(probe().match().score, 0) << "the hinted swap made a line";
    const auto [cellsWithout, nextWithout] = play(false);
    EXPECT_EQ(std::memcmp(cellsWith.data(), cellsWithout.data(), sizeof(Cells)), 0);
    EXPECT_EQ(nextWith, nextWithout);
}

} // namespace
