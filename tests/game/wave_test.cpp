#include "game_fixture.h"

#include "platform/core/particles.h"

#include <algorithm>
#include <string>

namespace {

using picture::boardFrom;

class Wave : public GameTest {
protected:
    int effects(const std::string& file) const
    {
        const auto& log = runner->audioLog();
        return int(std::count_if(log.begin(), log.end(), [&](const platform::AudioEvent& e) {
            return e.channel == platform::AudioEvent::Channel::Effect && e.file == file;
        }));
    }
};

// Swapping (0,2) with (1,2) lines up three 1s along row 1, each of them a red flash.
TEST_F(Wave, LineOfThreeFliesOutFlashesRedAndStopsAfterTheParticlePause)
{
    setBoard(boardFrom(
        {"321654", "432165", "651234", "563456", "246345", "315634", "113564", "221345"}));
    const platform::Vec2 flyFrom[] = {centre(1, 0), centre(1, 1), centre(1, 2)};
    swapWith(0, 2, 1, 2);
    ASSERT_EQ(framesUntil([&] { return probe().match().score > 0; }), framesFor(0.2));

    EXPECT_EQ(probe().match().score, 300);
    EXPECT_EQ(effects("swapmusic.mp3"), 3);
    std::vector<platform::Vec2> flyOuts;
    for (platform::Node* child : game->children())
        if (child->tag() == 100) {
            EXPECT_EQ(child->zOrder(), 10);
            flyOuts.push_back(child->position());
        }
    // They have not moved yet: their flight starts on the next frame.
    EXPECT_EQ(flyOuts, std::vector<platform::Vec2>(std::begin(flyFrom), std::end(flyFrom)));
    for (int col = 0; col < 3; ++col) {
        platform::ParticleEmitter* flash = probe().nodes().cellFlashEmitters[at(1, col)];
        EXPECT_TRUE(flash->isActive()) << col;
        EXPECT_TRUE(flash->visible()) << col;
        ASSERT_NE(flash->texture(), nullptr);
        EXPECT_EQ(flash->texture()->name, "RED.png");
        EXPECT_FALSE(probe().nodes().cellBurstEmitters[at(1, col)]->isActive());
    }
    // Each of the three columns drops by one, and a new piece waits one cell above the top row.
    EXPECT_EQ(probe().match().longestFall, 1);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(probe().match().fallDistance[at(7, col)], 1);
        EXPECT_EQ(probe().board().pieces[at(7, col)]->position(), centre(8, col));
        EXPECT_TRUE(probe().board().pieces[at(7, col)]->visible());
    }

    runner->stepFrames(framesFor(0.35));
    for (auto* list : {&probe().nodes().cellFlashEmitters, &probe().nodes().cellBurstEmitters,
                       &probe().nodes().cellBloomEmitters, &probe().nodes().rowBlastEmitters,
                       &probe().nodes().columnBlastEmitters})
        for (platform::ParticleEmitter* e : *list) {
            EXPECT_FALSE(e->isActive());
            EXPECT_FALSE(e->visible());
        }
}

// Swapping (1,3) with (0,3) lines up four 2s along row 0; its leftmost cell becomes the row
// clearer.
TEST_F(Wave, LineOfFourMakesRowClearerAtLeftmostCellWithPraise)
{
    setBoard(boardFrom(
        {"321654", "432165", "651234", "563456", "146345", "315634", "135264", "322425"}));
    swapWith(1, 3, 0, 3);
    ASSERT_EQ(framesUntil([&] { return probe().match().score > 0; }), framesFor(0.2));

    EXPECT_EQ(probe().match().score, 400);
    EXPECT_EQ(probe().match().cells[at(0, 1)].kind, kKindRowClearer);
    fishSprite* clearer = probe().board().pieces[at(0, 1)];
    EXPECT_TRUE(clearer->visible());
    EXPECT_TRUE(clearer->overlay->visible());
    EXPECT_EQ(clearer->overlay->pictureName(), "Horizon_power.png");

    // It swells to four times a cell's size and settles back on it.
    const platform::Vec2 size = game->pieceScale();
    runner->stepFrames(2);
    EXPECT_GT(clearer->scaleX(), 2 * size.x);
    EXPECT_GT(probe().nodes().goodSprite->scaleX(), 0);
    EXPECT_EQ(probe().nodes().greatSprite->scaleX(), 0);
    runner->stepFrames(framesFor(0.1 + 0.25) - 2);
    EXPECT_NEAR(clearer->scaleX(), size.x, 1e-4);
    EXPECT_NEAR(clearer->scaleY(), size.y, 1e-4);
}

// A line through a row clearer takes the whole row with it, under the row's blast.
TEST_F(Wave, RemovedRowClearerClearsItsRowUnderTheRowBlast)
{
    setBoard(boardFrom(
        {"321654", "432165", "651234", "563456", "246345", "315634", "341563", "1 1r 2 3 4 5"}));
    swapWith(0, 2, 1, 2);
    ASSERT_EQ(framesUntil([&] { return probe().match().score > 0; }), framesFor(0.2));

    // 600 for the clearer and 100 for each of the six cells of the row.
    EXPECT_EQ(probe().match().score, 1200);
    for (int row = 0; row < kBoardRows; ++row) {
        EXPECT_EQ(probe().nodes().rowBlastEmitters[row]->isActive(), row == 0) << row;
        EXPECT_EQ(probe().nodes().rowBlastEmitters[row]->visible(), row == 0) << row;
    }
    EXPECT_EQ(probe().nodes().rowBlastEmitters[0]->position(), centre(0, 3));
    for (int col = 0; col < kBoardCols; ++col)
        EXPECT_EQ(probe().match().fallDistance[at(7, col)], 1) << col;
}

} // namespace

namespace {

using picture::boardFrom;

class Specials : public GameTest {};

// Each line leaves its special piece at the cell the search picked; the piece shows what it
// became and the praise that goes with it pops up.
TEST_F(Specials, NewSpecialShowsItsMarkAndItsPraise)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> board;
        int row;
        int col;
        int kind;
        const char* overlay; // nullptr: no mark
        int fish;            // the fish the piece shows
        platform::Sprite* ScreenNodes::*praise;
    };
    const Case cases[] = {
        {"RowClearer",
         {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "211116"},
         0,
         1,
         kKindRowClearer,
         "Horizon_power.png",
         1,
         &ScreenNodes::goodSprite},
        {"ColumnClearer",
         {"456123", "123456", "456123", "163456", "426123", "123456", "426123", "123456"},
         0,
         1,
         kKindColumnClearer,
         "Vert_power.png",
         2,
         &ScreenNodes::goodSprite},
        {"Bomb",
         {"456123", "123456", "456123", "123456", "456123", "323456", "356123", "333456"},
         0,
         0,
         kKindBomb,
         "skullBomb.png",
         3,
         &ScreenNodes::greatSprite},
        {"Pinata",
         {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "155555"},
         0,
         1,
         kKindPinata,
         nullptr,
         kColorPinata,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        setBoard(boardFrom(c.board));
        probe().calcRemoveBalls(1);

        const int index = at(c.row, c.col);
        EXPECT_EQ(probe().match().cells[index].kind, c.kind);
        fishSprite* piece = probe().board().pieces[index];
        EXPECT_TRUE(piece->visible());
        EXPECT_EQ(piece->textureName, g_fishResetAry()[c.fish] + "1.png");
        EXPECT_EQ(piece->overlay->visible(), c.overlay != nullptr);
        if (c.overlay) {
            EXPECT_EQ(piece->overlay->pictureName(), c.overlay);
        }

        runner->stepFrames(2);
        for (platform::Sprite* ScreenNodes::*praise :
             {&ScreenNodes::goodSprite, &ScreenNodes::greatSprite, &ScreenNodes::excellentSprite})
            EXPECT_EQ((probe().nodes().*praise)->scaleX() > 0, praise == c.praise);
    }
}

class Arrivals : public GameTest {};

// A column blast brings in ten new pieces; each shows the fish, the net and the flip that the
// generator gave it, in the order the refill draws them.
TEST_F(Arrivals, NewPiecesShowTheirDrawnFishNetAndFlip)
{
    // 1s across the bottom row through a column clearer: columns 0 and 2 lose one piece each,
    // column 1 all eight.
    const Cells board = boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "1 1c 1 4 5 6"});
    const int removed[kBoardCols] = {1, 8, 1, 0, 0, 0};
    struct Case {
        int level;
        int lock; // percent
        int skull;
        bool flips;
    };
    for (const Case& c : {Case{4, 0, 0, false}, Case{51, 15, 1, true}}) {
        setCurrentLevelNum(c.level);
        int nets = 0;
        int flipped = 0;
        for (long seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << "level " << c.level << " seed " << seed);
            rebuildScreen();
            setBoard(board);
            for (fishSprite* piece : probe().board().pieces)
                piece->setFlipX(true);
            gameRandom().seed(seed);
            probe().calcRemoveBalls(1);

            picture::Lrand48Replay replay(seed);
            for (int col = 0; col < kBoardCols; ++col) {
                for (int k = 0; k < removed[col]; ++k) {
                    const int row = kBoardRows - k - 1;
                    int color = int(replay.next() % 6) + 1;
                    bool net = false;
                    if (replay.next() % 100 < c.lock)
                        net = true;
                    if (replay.next() % 100 < c.skull)
                        color = kColorSkull;
                    bool flip = true; // kept as it was below level 5
                    if (c.flips)
                        flip = replay.next() % 2 == 0;

                    fishSprite* piece = probe().board().pieces[at(row, col)];
                    EXPECT_EQ(piece->textureName, g_fishResetAry()[color] + "1.png") << row << col;
                    EXPECT_EQ(piece->overlay->visible(), net) << row << col;
                    if (net) {
                        EXPECT_EQ(piece->overlay->pictureName(), "net.png");
                    }
                    EXPECT_EQ(piece->flipX(), flip) << row << col;
                    EXPECT_TRUE(piece->visible()) << row << col;
                    EXPECT_EQ(piece->position(), centre(row + removed[col], col)) << row << col;
                    nets += net ? 1 : 0;
                    flipped += flip ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(nets > 0, c.lock > 0) << nets;
        EXPECT_EQ(flipped > 0, c.flips) << flipped;
    }
}

} // namespace

namespace {

class EmitterPictures : public GameTest {};

// A row blast through a skull and a pinata: only the fish take their colour's picture; the
// skull's and the pinata's emitters keep the picture they last had.
TEST_F(EmitterPictures, OnlyFishGiveTheirColourToTheBurst)
{
    setBoard(picture::boardFrom(
        {"456123", "123456", "456123", "123456", "456123", "123456", "456123", "S 5 1r P 6 2"}));
    for (int col = 0; col < kBoardCols; ++col)
        probe().setParticlePicture(at(0, col), 3);
    // The clearer alone is marked, as a line through it would.
    probe().match().removeMarks[at(0, 2)] = kCodeRemove;
    probe().createNewBalls();

    const char* const expected[kBoardCols] = {"BLUE.png", "ORANGE.png", "RED.png",
                                              "BLUE.png", "PURPLE.png", "GREEN.png"};
    for (int col = 0; col < kBoardCols; ++col) {
        for (platform::ParticleEmitter* e : {probe().nodes().cellFlashEmitters[at(0, col)],
                                             probe().nodes().cellBurstEmitters[at(0, col)]}) {
            ASSERT_NE(e->texture(), nullptr) << col;
            EXPECT_EQ(e->texture()->name, expected[col]) << col;
        }
    }
}

} // namespace

namespace {

class FreedNet : public GameTest {};

// A netted piece in a line loses its net and stays; at the left end of four it also becomes the
// row clearer, which shows the clearer's mark instead of the net.
TEST_F(FreedNet, NetComesOffThePieceThatStays)
{
    struct Case {
        const char* name;
        std::string_view row0;
        int col;             // the netted piece
        const char* overlay; // nullptr: no mark left
        bool flash;
        int score;
    };
    const Case cases[] = {
        {"FreedInALineOfThree", "1A1456", 1, nullptr, true, 100 + 2 * 100},
        {"FreedAndMadeRowClearer", "A11156", 0, "Horizon_power.png", false, 100 + 3 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame();
        setBoard(picture::boardFrom(
            {"456123", "123456", "456123", "123456", "456123", "123456", "456123", c.row0}));
        ASSERT_TRUE(probe().board().pieces[at(0, c.col)]->overlay->visible());
        probe().calcRemoveBalls(1);

        fishSprite* piece = probe().board().pieces[at(0, c.col)];
        EXPECT_EQ(probe().match().cells[at(0, c.col)].locked, 0);
        EXPECT_TRUE(piece->visible());
        EXPECT_EQ(piece->overlay->visible(), c.overlay != nullptr);
        if (c.overlay) {
            EXPECT_EQ(piece->overlay->pictureName(), c.overlay);
        }
        EXPECT_EQ(probe().nodes().cellFlashEmitters[at(0, c.col)]->isActive(), c.flash);
        EXPECT_EQ(probe().match().score, c.score);
    }
}

} // namespace
