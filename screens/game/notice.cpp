// A short line over the game screen, for things the player asked for that this machine could
// not do (a rating with no software centre to open).

#include "platform/core/actions.h"
#include "platform/core/words.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"
#include "shell/scaling.h"

namespace {
constexpr int kNoticeZ = 60; // over the pause and game-over menus
constexpr float kNoticeSeconds = 2.5f;
constexpr float kNoticeFontSize = 30; // design units
} // namespace

void GameScene::showNotice(const std::string& english)
{
    // Notices are in the language of the pictures.
    const std::string text = platform::words(english);
    if (nodes_.noticeLabel == nullptr) {
        auto label = platform::Label::create(text, "impact.ttf",
                                             kNoticeFontSize * arrangement_.panels.scaleY());
        label->setAlignment(platform::HAlign::Center, platform::VAlign::Center);
        label->setColor({255, 245, 200, 255});
        // Above the in-game buttons, below the board.
        label->setPosition(arrangement_.panels.share(0.5, 0.14));
        nodes_.noticeLabel = add(std::move(label), kNoticeZ);
    }
    nodes_.noticeLabel->setText(text);
    nodes_.noticeLabel->stopAllActions();
    nodes_.noticeLabel->setVisible(true);
    platform::Label* label = nodes_.noticeLabel;
    nodes_.noticeLabel->runAction(platform::sequence(
        platform::delay(kNoticeSeconds), platform::call([label] { label->setVisible(false); })));
}
