/*
 * Keeps a line of text together with its measured size and hands it to the draw list. Each setText
 * stores the text, raises the revision and measures again through the stage's measurer, so the
 * content size that draw and the anchor rely on stays current.
 */
#include "platform/core/label.h"

#include "platform/core/draw_list.h"
#include "platform/core/stage.h"

namespace platform {

namespace {

constexpr float kAdvancePerEm = 0.55f;
constexpr float kLineHeightPerEm = 1.2f;

std::size_t utf8Length(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((c & 0xc0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

Size ApproximateTextMeasurer::measure(const std::string&, float size, const std::string& text)
{
    // Three characters at size 20 measure 33 by 24; an empty text is 0 wide but keeps its height.
    return {kAdvancePerEm * size * static_cast<float>(utf8Length(text)), kLineHeightPerEm * size};
}

Label::Label()
{
    setAnchor({0.5f, 0.5f});
}

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float size)
{
    auto label = std::make_unique<Label>();
    label->font_ = fontFile;
    label->size_ = size;
    // Comes last, because measuring reads the font and size set above.
    label->setText(text);
    return label;
}

void Label::setText(const std::string& text)
{
    text_ = text;
    ++revision_;
    setContentSize(Stage::get().textMeasurer().measure(font_, size_, text_));
}

void Label::draw(DrawList& list, const Transform& world, float opacity) const
{
    Size size = contentSize();
    DrawItem& item = list.add();
    item.kind = DrawItem::Kind::Label;
    item.node = this;
    item.world = world;
    item.worldRect = world.applyToRect({0, 0, size.width, size.height});
    item.flipX = flipX();
    item.opacity = opacity;
    item.z = zOrder();
    item.color = color_;
    // Text and font are lent by pointer, so the label must outlive the item's use.
    item.text = &text_;
    item.font = &font_;
    item.fontSize = size_;
    item.textRevision = revision_;
}

} // namespace platform
