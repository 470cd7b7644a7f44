// A short line over the game screen, for things the player asked for that this machine could
// not do (a rating with no software centre to open).

#include "platform/core/actions.h"
#include "platform/core/words.h"
#include "screens/common/z_order.h"
#include "screens/game/game_scene.h"
#include "screens/layout.h"
#include "shell/scaling.h"

namespace {
using zorder::game::kNoticeZ;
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
        // A plate under the words, so that they read over the sea floor and the coral.
        auto plate = platform::Sprite::create("score_bg.png");
        plate->setOpacity(0.9f);
        noticePlate_ = nodes_.noticeLabel->add(std::move(plate), -1);
    }
    nodes_.noticeLabel->setText(text);
    const platform::Size words = nodes_.noticeLabel->contentSize();
    const platform::Size picture = noticePlate_->contentSize();
    if (picture.width > 0 && picture.height > 0) {
        const float pad = 0.6f * words.height;
        noticePlate_->setPosition(words.width / 2, words.height / 2);
        noticePlate_->setScale((words.width + 2 * pad) / picture.width,
                               (words.height + pad) / picture.height);
    }
    nodes_.noticeLabel->stopAllActions();
    nodes_.noticeLabel->setVisible(true);
    platform::Label* label = nodes_.noticeLabel;
    nodes_.noticeLabel->runAction(platform::sequence(
        platform::delay(kNoticeSeconds), platform::call([label] { label->setVisible(false); })));
}
