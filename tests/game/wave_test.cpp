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
    ASSERT_EQ(framesUntil([&] { return game->score > 0; }), framesFor(0.2));

    EXPECT_EQ(game->score, 300);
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
        platform::ParticleEmitter* flash = game->cellFlashEmitters[at(1, col)];
        EXPECT_TRUE(flash->isActive()) << col;
        EXPECT_TRUE(flash->visible()) << col;
        ASSERT_NE(flash->texture(), nullptr);
        EXPECT_EQ(flash->texture()->name, "RED.png");
        EXPECT_FALSE(game->cellBurstEmitters[at(1, col)]->isActive());
    }
    // Each of the three columns drops by one, and a new piece waits one cell above the top row.
    EXPECT_EQ(game->longestFall, 1);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(game->fallDistance[at(7, col)], 1);
        EXPECT_EQ(game->pieces[at(7, col)]->position(), centre(8, col));
        EXPECT_TRUE(game->pieces[at(7, col)]->visible());
    }

    runner->stepFrames(framesFor(0.35));
    for (auto* list : {&game->cellFlashEmitters, &game->cellBurstEmitters, &game->cellBloomEmitters,
                       &game->rowBlastEmitters, &game->columnBlastEmitters})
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
    ASSERT_EQ(framesUntil([&] { return game->score > 0; }), framesFor(0.2));

    EXPECT_EQ(game->score, 400);
    EXPECT_EQ(game->cells[at(0, 1)].kind, kKindRowClearer);
    fishSprite* clearer = game->pieces[at(0, 1)];
    EXPECT_TRUE(clearer->visible());
    EXPECT_TRUE(clearer->overlay->visible());
    EXPECT_EQ(clearer->overlay->pictureName(), "Horizon_power.png");

    // It swells to four times a cell's size and settles back on it.
    const platform::Vec2 size = game->pieceScale();
    runner->stepFrames(2);
    EXPECT_GT(clearer->scaleX(), 2 * size.x);
    EXPECT_GT(game->goodSprite->scaleX(), 0);
    EXPECT_EQ(game->greatSprite->scaleX(), 0);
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
    ASSERT_EQ(framesUntil([&] { return game->score > 0; }), framesFor(0.2));

    // 600 for the clearer and 100 for each of the six cells of the row.
    EXPECT_EQ(game->score, 1200);
    for (int row = 0; row < kBoardRows; ++row) {
        EXPECT_EQ(game->rowBlastEmitters[row]->isActive(), row == 0) << row;
        EXPECT_EQ(game->rowBlastEmitters[row]->visible(), row == 0) << row;
    }
    EXPECT_EQ(game->rowBlastEmitters[0]->position(), centre(0, 3));
    for (int col = 0; col < kBoardCols; ++col)
        EXPECT_EQ(game->fallDistance[at(7, col)], 1) << col;
}

} // namespace
