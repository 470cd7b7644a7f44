#include "screens/menus/level_select.h"

#include "platform/core/actions.h"
#include "platform/core/label.h"
#include "platform/core/stage.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"
#include "screens/menus/main_menu.h"
#include "shell/progress.h"
#include "shell/shared_state.h"

#include <algorithm>
#include <string>

namespace {

// The grid of tiles, as shares of the screen: three columns from the left, three rows from the
// bottom.
constexpr double kGridLeft = 0.0734;
constexpr double kColumnWidth = 0.2843;
constexpr double kGridBottom = 0.242;
constexpr double kRowHeight = 0.169;
constexpr int kGridSide = 3;
constexpr float kTileScale = 0.9f;
constexpr float kTileNumberSize = 34;
constexpr platform::Color kTileNumberColor{255, 255, 255, 255};
constexpr platform::Vec2 kTileNumberPlace{12, 166};

// The screen's content: the whole screen stretched when tall, in shape in the middle when
// wide (with the backdrop covering the screen).
layout::DesignFrame content()
{
    return layout::menuFrames().content;
}

platform::Vec2 pageDotPlace(int page)
{
    return content().share(0.215 + 0.057 * page, 0.176);
}

platform::Vec2 tileCentre(int row, int col)
{
    return content().share(kGridLeft + kColumnWidth * col + kColumnWidth / 2,
                           kGridBottom + kRowHeight * (2 - row) + kRowHeight / 2);
}

} // namespace

bool LevelSelect::init()
{
    const layout::MenuFrames frames = layout::menuFrames();
    const layout::DesignFrame& in = frames.content;
    // The page's plate and title are painted into its picture, which keeps its shape in the
    // middle of a wide screen over the open sea.
    if (!frames.backdrop.stretched)
        add(layout::coverSprite("GAMEBACKGROUND.jpg"), zorder::levelSelect::kBackgroundZ);
    platform::Sprite* background =
        add(platform::Sprite::create("levelbackground.png"), zorder::levelSelect::kBackgroundZ);
    background->setPosition(in.share(0.5, 0.5));
    in.stretch(background);

    for (int i = 0; i < kPageCount; ++i) {
        platform::Sprite* dot =
            add(platform::Sprite::create("point_50.png"), zorder::levelSelect::kPageDotsZ);
        dot->setPosition(pageDotPlace(i));
        in.stretch(dot);
    }
    state_.currentPage = 0;
    state_.pageDot = add(platform::Sprite::create("point.png"), zorder::levelSelect::kPageDotZ);
    state_.pageDot->setPosition(pageDotPlace(state_.currentPage));
    in.stretch(state_.pageDot);

    auto menu = platform::Menu::create();
    state_.backButton = menu->addButton(platform::Button::create(
        "BACK.png", "BACK_SELECTED.png", [this](platform::Button* b) { actPrev(b); }));
    state_.backButton->setPosition(in.share(0.1, 0.17));
    in.stretch(state_.backButton);
    state_.forwardButton = menu->addButton(platform::Button::create(
        "FORWARD.png", "FORWARD_SELECTED.png", [this](platform::Button* b) { actNext(b); }));
    state_.forwardButton->setPosition(in.share(0.9, 0.17));
    in.stretch(state_.forwardButton);
    // The home picture, as on the game screen's panels: this button goes home, it replays
    // nothing.
    state_.mainMenuButton = menu->addButton(platform::Button::create(
        "home_down.png", "home.png", [this](platform::Button* b) { actMainMenu(b); }));
    state_.mainMenuButton->setPosition(in.share(0.1, 0.06));
    in.stretch(state_.mainMenuButton);
    add(std::move(menu), zorder::levelSelect::kMenuZ);

    initBoard();
    refreshLevelPage(0);

    state_.tileCursor =
        add(platform::Sprite::create("key_cursor.png"), zorder::levelSelect::kTileCursorZ);
    state_.tileCursor->setVisible(false);
    return true;
}

void LevelSelect::initBoard()
{
    state_.levelTiles.clear();
    state_.lockSprites.clear();
    state_.leftSkulls.clear();
    state_.centerSkulls.clear();
    state_.rightSkulls.clear();
    state_.tileNumbers.clear();
    state_.lockNumbers.clear();
    const layout::DesignFrame frame = content();
    for (int r = 0; r < kGridSide; ++r) {
        for (int c = 0; c < kGridSide; ++c) {
            const platform::Vec2 centre = tileCentre(r, c);
            platform::Sprite* tile =
                add(platform::Sprite::create("LEVELS.png"), zorder::levelSelect::kTileZ);
            tile->setPosition(centre);
            tile->setScale(kTileScale * frame.scaleX(), kTileScale * frame.scaleY());
            state_.levelTiles.push_back(tile);

            platform::Sprite* lock =
                add(platform::Sprite::create("LEVEL_LOCKED.png"), zorder::levelSelect::kLockZ);
            lock->setPosition(centre);
            lock->setScale(kTileScale * frame.scaleX(), kTileScale * frame.scaleY());
            state_.lockSprites.push_back(lock);

            // The skulls sit in the tile's own picture and take its scale.
            platform::Sprite* left = tile->add(platform::Sprite::create("SKULL_left.png"),
                                               zorder::levelSelect::kSideSkullZ);
            left->setPosition(30, 48);
            state_.leftSkulls.push_back(left);
            platform::Sprite* centreSkull = tile->add(platform::Sprite::create("SKULL_center.png"),
                                                      zorder::levelSelect::kCentreSkullZ);
            centreSkull->setPosition(78, 38);
            state_.centerSkulls.push_back(centreSkull);
            platform::Sprite* right = tile->add(platform::Sprite::create("SKULL_right.png"),
                                                zorder::levelSelect::kSideSkullZ);
            right->setPosition(125, 48);
            state_.rightSkulls.push_back(right);

            // The level's number, on the tile and on its lock alike, in the pictures' units.
            for (platform::Sprite* face : {tile, lock}) {
                auto number = platform::Label::create("", "impact.ttf", kTileNumberSize);
                number->setColor(kTileNumberColor);
                number->setPosition(kTileNumberPlace);
                number->setAnchor({0, 1});
                (face == tile ? state_.tileNumbers : state_.lockNumbers)
                    .push_back(face->add(std::move(number), zorder::levelSelect::kNumberZ));
            }
        }
    }
}

void LevelSelect::refreshLevelPage(int page)
{
    const LEVEL_INFO* records = getLevelInfo();
    for (int k = 0; k < kTilesPerPage; ++k) {
        const LEVEL_INFO& record = records[kTilesPerPage * page + k];
        const std::string number = std::to_string(kTilesPerPage * page + k + 1);
        state_.tileNumbers[k]->setText(number);
        state_.lockNumbers[k]->setText(number);
        if (record.unlocked & 1) {
            state_.levelTiles[k]->setVisible(true);
            state_.lockSprites[k]->setVisible(false);
            // A rating outside 0 to 3 (a damaged file) leaves the skulls as they were.
            if (record.rating >= 0 && record.rating <= 3) {
                state_.leftSkulls[k]->setVisible(record.rating >= 1);
                state_.centerSkulls[k]->setVisible(record.rating >= 2);
                state_.rightSkulls[k]->setVisible(record.rating >= 3);
            }
        } else {
            state_.levelTiles[k]->setVisible(false);
            state_.lockSprites[k]->setVisible(true);
            state_.leftSkulls[k]->setVisible(false);
            state_.centerSkulls[k]->setVisible(false);
            state_.rightSkulls[k]->setVisible(false);
        }
    }
}

void LevelSelect::actPrev(platform::Button*)
{
    playEffect("ef_click.mp3");
    state_.currentPage = state_.currentPage - 1;
    if (state_.currentPage < 0) {
        state_.currentPage = 0;
    }
    refreshLevelPage(state_.currentPage);
    state_.pageDot->setPosition(pageDotPlace(state_.currentPage));
    showTileCursor();
}

void LevelSelect::actNext(platform::Button*)
{
    playEffect("ef_click.mp3");
    state_.currentPage = state_.currentPage + 1;
    if (state_.currentPage > kPageCount - 1) {
        state_.currentPage = kPageCount - 1;
    }
    refreshLevelPage(state_.currentPage);
    state_.pageDot->setPosition(pageDotPlace(state_.currentPage));
    showTileCursor();
}

void LevelSelect::actMainMenu(platform::Button*)
{
    playEffect("ef_click.mp3");
    platform::Stage::get().replaceScene(MainMenu::createScene());
}

void LevelSelect::onTouchesBegan(const std::vector<platform::Touch>& touches)
{
    showTileCursor(); // a touch hides it
    if (touches.empty()) {
        return;
    }
    const platform::Vec2 at = touches.front().location;
    // Measured on the content's own screen: the whole screen when tall, where its corner is 0.
    const layout::DesignFrame frame = content();
    const double x = at.x - frame.left();
    const double y = at.y - frame.bottom();
    const double width = frame.width();
    const double height = frame.height();
    // Truncation toward zero: up to a column left of the grid still counts as column 0, and up
    // to a row below it as the bottom row. The quotients are judged before they become ints: a
    // touch can be anywhere (a script's tap at 1e30), and such a cast would be undefined.
    const double columnAt = (x - kGridLeft * width) / (kColumnWidth * width);
    const double rowAt = (y - kGridBottom * height) / (kRowHeight * height);
    if (!(columnAt > -1.0 && columnAt < kGridSide && rowAt > -1.0 && rowAt < kGridSide)) {
        return;
    }
    const int column = static_cast<int>(columnAt);
    const int rowFromBottom = static_cast<int>(rowAt);
    const int index = kTilesPerPage * state_.currentPage + (2 - rowFromBottom) * kGridSide + column;
    // Level 1 can always be played, even from a record that says otherwise.
    if ((getLevelInfo()[index].unlocked & 1) || index == 0) {
        setCurrentLevelNum(index + 1);
        platform::Stage::get().replaceScene(GameScene::createScene());
    }
}

// Shown while the keys choose the tile, hidden once a touch or the focus ring takes over; set
// by the input itself, so the screen needs no per-frame hook and can sleep while still.
void LevelSelect::showTileCursor()
{
    const platform::Stage& stage = platform::Stage::get();
    state_.tileCursor->setVisible(stage.keyboardInUse() && stage.focusedButton() == nullptr);
    const platform::Sprite* tile = state_.levelTiles[static_cast<std::size_t>(state_.cursorTile)];
    state_.tileCursor->setPosition(tile->position());
    const platform::Size picture = state_.tileCursor->contentSize();
    const platform::Rect box = tile->boundingBox();
    if (picture.width > 0 && picture.height > 0)
        state_.tileCursor->setScale(box.width / picture.width, box.height / picture.height);
}

bool LevelSelect::onKey(const platform::KeyPress& press)
{
    platform::Stage& stage = platform::Stage::get();
    if (press.key == platform::Key::Tab) {
        // The ring takes the keys.
        state_.tileCursor->setVisible(false);
        return false;
    }
    if (!press.plain())
        return false;
    switch (press.key) {
    case platform::Key::Escape:
        actMainMenu(state_.mainMenuButton);
        return true;
    case platform::Key::PageUp:
        actPrev(state_.backButton);
        return true;
    case platform::Key::PageDown:
        actNext(state_.forwardButton);
        return true;
    case platform::Key::Enter:
    case platform::Key::Space: {
        if (stage.focusedButton() != nullptr)
            return false;
        // A touch on the tile's middle: the same rule opens it or leaves it locked.
        const platform::Vec2 at =
            state_.levelTiles[static_cast<std::size_t>(state_.cursorTile)]->position();
        onTouchesBegan({{0, at}});
        return true;
    }
    default:
        break;
    }
    int dx = 0, dy = 0;
    if (!platform::keyDirection(press.key, dx, dy))
        return false;
    stage.clearFocus();
    const int row = std::clamp(state_.cursorTile / kGridSide - dy, 0, kGridSide - 1);
    const int col = std::clamp(state_.cursorTile % kGridSide + dx, 0, kGridSide - 1);
    state_.cursorTile = row * kGridSide + col;
    showTileCursor();
    return true;
}
