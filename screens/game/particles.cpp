#include "platform/core/stage.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"

#include <algorithm>
#include <memory>

namespace {

using zorder::game::kEmitterZ;
constexpr float kFlashSeconds = 0.5f;
constexpr float kFlashSpeed = 100;
constexpr float kFlashSpeedVariance = 50;
constexpr float kBloomScale = 3;
constexpr const char* kBlastPicture = "RED.png";

// The picture a removed fish bursts into, by its colour 1 to 6.
constexpr const char* kColorPictures[] = {
    nullptr, "RED.png", "GREEN.png", "BLUE.png", "YELLOW.png", "ORANGE.png", "PURPLE.png",
};

std::shared_ptr<platform::Texture> cachedPicture(const char* name)
{
    return platform::Stage::get().textures().get(name);
}

} // namespace

platform::ParticleEmitter* GameScene::addEmitter(platform::ParticleEmitter::Preset preset,
                                                 platform::Vec2 place, platform::Vec2 scale)
{
    auto emitter = platform::ParticleEmitter::create(preset);
    emitter->setPosition(place);
    emitter->setScale(scale.x, scale.y);
    return add(std::move(emitter), kEmitterZ);
}

void GameScene::createCellEmitters(int row, int col)
{
    const platform::Vec2 place = cellCenter(row, col);
    const platform::Vec2 scale = pieceScale();
    using Preset = platform::ParticleEmitter::Preset;

    nodes_.cellBurstEmitters.push_back(addEmitter(Preset::Galaxy, place, scale));

    platform::ParticleEmitter* flash = addEmitter(Preset::Galaxy, place, scale);
    flash->setDuration(kFlashSeconds);
    flash->setSpeed(kFlashSpeed);
    flash->setSpeedVariance(kFlashSpeedVariance);
    nodes_.cellFlashEmitters.push_back(flash);

    platform::ParticleEmitter* bloom = addEmitter(Preset::Flower, place, scale * kBloomScale);
    bloom->setTexture(cachedPicture(kBlastPicture));
    nodes_.cellBloomEmitters.push_back(bloom);
}

void GameScene::createLineEmitters()
{
    const platform::Vec2 scale = pieceScale();
    using Preset = platform::ParticleEmitter::Preset;
    // The blasts are stopped a third of a second after they start, too soon for petals from
    // one point to travel the line: they are born anywhere along it, out to its farther end
    // from the emitter (which stands off the board's centre), so the whole line is swept.
    const platform::Vec2 first = cellCenter(0, 0);
    const platform::Vec2 last = cellCenter(board_.rows - 1, board_.cols - 1);
    const float cellW = (last.x - first.x) / float(board_.cols - 1);
    const float cellH = (last.y - first.y) / float(board_.rows - 1);
    auto reach = [](float centre, float from, float to, float cell) {
        return std::max(centre - (from - cell / 2), (to + cell / 2) - centre);
    };

    // A row blast is as wide as the board, centred on its middle column.
    for (int row = 0; row < board_.rows; ++row) {
        const platform::Vec2 blastScale{scale.x * float(board_.cols), scale.y};
        platform::ParticleEmitter* blast =
            addEmitter(Preset::Flower, cellCenter(row, board_.cols / 2), blastScale);
        const float centre = cellCenter(row, board_.cols / 2).x;
        blast->setPositionVariance({reach(centre, first.x, last.x, cellW) / blastScale.x, 0});
        blast->setTexture(cachedPicture(kBlastPicture));
        blast->setVisible(false);
        nodes_.rowBlastEmitters.push_back(blast);
    }
    // A column blast is as tall as the board, centred on its middle row.
    for (int col = 0; col < board_.cols; ++col) {
        const platform::Vec2 blastScale{scale.x, scale.y * float(board_.rows)};
        platform::ParticleEmitter* blast =
            addEmitter(Preset::Flower, cellCenter(board_.rows / 2, col), blastScale);
        const float centre = cellCenter(board_.rows / 2, col).y;
        blast->setPositionVariance({0, reach(centre, first.y, last.y, cellH) / blastScale.y});
        blast->setTexture(cachedPicture(kBlastPicture));
        blast->setVisible(false);
        nodes_.columnBlastEmitters.push_back(blast);
    }
}

void GameScene::setParticleTexture(int col, int row)
{
    const int index = row * board_.cols + col;
    setParticlePicture(index, match_.state().cells[index].color);
}

// The removal hands over the colour the cell had, since its record is already emptied.
void GameScene::setParticlePicture(int index, int color)
{
    platform::TextureCache& cache = platform::Stage::get().textures();
    cache.purge();
    // A pinata or a skull keeps whatever picture its emitters showed last.
    if (color < 1 || color > 6)
        return;
    std::shared_ptr<platform::Texture> picture = cache.get(kColorPictures[color]);
    nodes_.cellFlashEmitters[index]->setTexture(picture);
    nodes_.cellBurstEmitters[index]->setTexture(picture);
}

void GameScene::startEmitter(platform::ParticleEmitter* emitter)
{
    emitter->restart();
    emitter->setVisible(true);
}

void GameScene::stopEmitters()
{
    auto stopAndHide = [](platform::ParticleEmitter* emitter) {
        emitter->stop();
        emitter->setVisible(false);
    };
    for (platform::ParticleEmitter* e : nodes_.rowBlastEmitters)
        stopAndHide(e);
    for (platform::ParticleEmitter* e : nodes_.columnBlastEmitters)
        stopAndHide(e);
    for (std::size_t i = 0; i < nodes_.cellBurstEmitters.size(); ++i) {
        stopAndHide(nodes_.cellBurstEmitters[i]);
        stopAndHide(nodes_.cellFlashEmitters[i]);
        stopAndHide(nodes_.cellBloomEmitters[i]);
    }
}
