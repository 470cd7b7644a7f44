// The HUD's numbers and the banner of a won level: what they read at each turn of a level, and
// that neither takes a touch nor moves the game's clock or its random draws.
#include "screen_fixture.h"

#include "screens/game/game_scene.h"
#include "screens/game/game_scene_probe.h"
#include "shell/level_targets.h"

#include <cstdlib>
#include <string>

namespace {

// Plays one level of a real GameScene per play() call. Wins are staged through the probe: a test
// writes the target score into the match and calls bookScore(), which moves the level on within
// the call, without a frame being run.
class HudTest : public ScreenTest {
protected:
    // The mode and level number are set before the scene is created, so that the new scene starts
    // with them.
    void play(int level, bool endless = false)
    {
        initLevel_Info();
        setEndlessMode(endless);
        setCurrentLevelNum(level);
        show(GameScene::createScene());
        game = screen<GameScene>();
        ASSERT_NE(game, nullptr);
    }

    // Built afresh from the current game on each call, so a test that calls play() again, as the
    // banner cases do, reads the new scene.
    GameSceneProbe probe() const { return GameSceneProbe(*game); }
    const ScreenNodes& nodes() const { return probe().nodes(); }

    GameScene* game = nullptr;
};

TEST(ClockText, ReadsWholeSecondsRoundedUp)
{
    // A part of a second counts as a whole one: 59.5 reads as 60 seconds, "1:00", and 0.01 still
    // as "0:01". Below nought the text stays at "0:00", and minutes may take two digits, as in 605
    // = 10 * 60 + 5.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {60, "1:00"},    {59.5f, "1:00"}, {58.9f, "0:59"}, {9, "0:09"},
        {0.01f, "0:01"}, {0, "0:00"},     {-2, "0:00"},    {605, "10:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
}

TEST_F(HudTest, TargetAndSecondsFollowTheLevel)
{
    play(1);
    EXPECT_EQ(nodes().targetLabel->text(), std::to_string(getCurLevelScore(1)));
    EXPECT_EQ(nodes().timeLabel->text(), clockText(getCurLevelTime(1)));
    EXPECT_TRUE(nodes().targetLabel->visibleInTree());
    EXPECT_TRUE(nodes().timeLabel->visibleInTree());

    // The half second keeps the reading clear of a whole-second edge, where a tiny error in the
    // summed frames would change the rounded-up text. With 60 seconds, 49.5 are left and the label
    // reads "0:50".
    runner.stepSeconds(10.5);
    EXPECT_EQ(nodes().timeLabel->text(), clockText(getCurLevelTime(1) - 10.5f));

    // A win moves both on to the next level, and the clock starts full.
    probe().level().scoreBarFrozen = false;
    probe().match().score = getCurLevelScore(1);
    probe().bookScore();
    runner.stepFrames(1);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(nodes().targetLabel->text(), std::to_string(getCurLevelScore(2)));
    // The one frame stepped since the win has already taken 1/24 of a second from the new clock.
    // Rounding up hides it, so the label still reads the full time.
    EXPECT_EQ(nodes().timeLabel->text(), clockText(getCurLevelTime(2) - float(1.0 / 24)));
}

TEST_F(HudTest, GameOverShowsTheScoreAgainstTheTargetAndNoTimeLeft)
{
    play(3);
    probe().match().score = 1234;
    // One second past the limit, so the clock has surely run out whatever the frame rounding.
    runner.stepSeconds(getCurLevelTime(3) + 1);
    ASSERT_TRUE(nodes().gameOverMask->visible());
    EXPECT_EQ(nodes().gameOverLabel->text(), "1234 / " + std::to_string(getCurLevelScore(3)));
    EXPECT_TRUE(nodes().gameOverLabel->visibleInTree());
    EXPECT_EQ(nodes().timeLabel->text(), "0:00");

    // Gone with the panel on a replay.
    tapButton(nodes().replayButton);
    EXPECT_FALSE(nodes().gameOverLabel->visibleInTree());
    EXPECT_EQ(nodes().timeLabel->text(), clockText(getCurLevelTime(3) - float(1.0 / 24)));
}

TEST_F(HudTest, EndlessShowsItsLevelAndTargetButNoClock)
{
    play(1, true);
    EXPECT_FALSE(nodes().timeLabel->visibleInTree());
    EXPECT_TRUE(nodes().levelUnitsDigit->visibleInTree());
    EXPECT_EQ(nodes().levelUnitsDigit->pictureName(), "num_01.png");

    // Reaching the target raises the level in endless mode too, with the same targets as the timed
    // levels; only the clock and the banner are left out.
    probe().match().score = getCurLevelScore(1);
    probe().bookScore();
    runner.stepFrames(1);
    EXPECT_EQ(probe().match().curLevel, 2);
    EXPECT_EQ(nodes().levelUnitsDigit->pictureName(), "num_02.png");
    EXPECT_EQ(nodes().targetLabel->text(), std::to_string(getCurLevelScore(2)));
    // No banner: endless levels earn no skulls.
    EXPECT_FALSE(nodes().levelBanner->visible());
}

TEST_F(HudTest, BannerShowsTheSkullsEarnedAndGoesAway)
{
    // One case for each possible count of skulls. With none earned the banner still shows, with
    // the level's number alone.
    const struct {
        float timeLeftPercent;
        int skulls;
    } cases[] = {{90, 3}, {50, 2}, {30, 1}, {10, 0}};
    for (const auto& c : cases) {
        play(4);
        // No frame runs between here and bookScore(), so the skulls are counted from this value
        // and not from one the clock has since worked out.
        probe().match().timeLeftPercent = c.timeLeftPercent;
        probe().match().score = getCurLevelScore(4);
        probe().bookScore();
        ASSERT_TRUE(nodes().levelBanner->visible()) << c.skulls;
        EXPECT_EQ(nodes().bannerLabel->text(), "4");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(nodes().bannerSkulls[i]->visible(), i < c.skulls) << c.skulls << " " << i;
        runner.stepSeconds(0.5);
        EXPECT_GT(nodes().levelBanner->scaleX(), 0);
        runner.stepSeconds(2);
        EXPECT_FALSE(nodes().levelBanner->visible());
    }
}

TEST_F(HudTest, BannerTakesNoTouchAndDrawsNothingFromTheGenerator)
{
    play(2);
    probe().match().score = getCurLevelScore(2);
    probe().bookScore();
    ASSERT_TRUE(nodes().levelBanner->visible());
    runner.stepSeconds(0.3);
    // Seeded only now, with the banner still up, so that numbers drawn by the win itself do not
    // count.
    srand48(77);

    // The cell under the banner's middle still takes the tap.
    const platform::Vec2 middle = nodes().levelBanner->position();
    const int cell = probe().getSelectedBallNum(middle);
    ASSERT_GE(cell, 0);
    runner.tap(middle.x, middle.y);
    runner.stepFrames(1);
    EXPECT_TRUE(probe().gesture().pieceSelected);
    EXPECT_EQ(probe().gesture().selectedIndex, cell);

    // The rest of its showing draws nothing: the generator goes on from where it was seeded.
    runner.stepSeconds(2);
    ASSERT_FALSE(nodes().levelBanner->visible());
    // The first number after a seeding of 77 is compared with the next one here. They match only
    // if nothing drew in between, the tap and the selection included.
    const long next = lrand48();
    srand48(77);
    EXPECT_EQ(next, lrand48());
}

} // namespace
