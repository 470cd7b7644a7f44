/*
 * Shows one line of text on a plate and hides it again after kSeconds. The first show() creates
 * the label and its plate; later calls reuse them, refit both to the new text and restart the
 * timer.
 */
#include "screens/common/notice.h"

#include "platform/core/actions.h"
#include "platform/core/stage.h"
#include "platform/core/words.h"
#include "screens/common/z_order.h"

Notice::Notice(platform::Node& screen, platform::Vec2 place, float fontSize)
    : screen_(screen), place_(place), fontSize_(fontSize)
{
}

void Notice::show(const std::string& english)
{
    const std::string text = platform::words(english);
    if (label_ == nullptr) {
        auto label = platform::Label::create(text, "impact.ttf", fontSize_);
        label->setAlignment(platform::HAlign::Center, platform::VAlign::Center);
        label->setColor({255, 245, 200, 255});
        label->setPosition(place_);
        label_ = screen_.add(std::move(label), zorder::game::kNoticeZ);
        auto plate = platform::Sprite::create("score_bg.png");
        plate->setOpacity(0.9f);
        plate_ = label_->add(std::move(plate), -1);
    }
    label_->setText(text);
    const platform::Size words = label_->contentSize();
    // A whole sentence is wider than a narrow screen at the notice's letters: shrink the line
    // (its plate with it) rather than lose its ends off the edges.
    const float room = 0.94f * platform::Stage::get().screenSize().width;
    label_->setScale(words.width > room && words.width > 0 ? room / words.width : 1.0f);
    const platform::Size picture = plate_->contentSize();
    if (picture.width > 0 && picture.height > 0) {
        const float pad = 0.6f * words.height;
        plate_->setPosition(words.width / 2, words.height / 2);
        plate_->setScale((words.width + 2 * pad) / picture.width,
                         (words.height + pad) / picture.height);
    }
    // An earlier notice's pending hide would otherwise cut this one short.
    label_->stopAllActions();
    label_->setVisible(true);
    platform::Label* label = label_;
    label_->runAction(platform::sequence(platform::delay(kSeconds),
                                         platform::call([label] { label->setVisible(false); })));
}
