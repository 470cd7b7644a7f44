#pragma once

#include "platform/core/node.h"

#include <memory>
#include <string>

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Measures text for layout; the backend that renders text provides it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size measure(const std::string& fontFile, float size, const std::string& text) = 0;
};

// A fixed rule (0.55 em per character, 1.2 em high) for backends that render no text.
class ApproximateTextMeasurer : public TextMeasurer {
public:
    Size measure(const std::string& fontFile, float size, const std::string& text) override;
};

// One line of text from a TrueType font file at a size; no fixed box, never wrapped. The
// content size follows the text.
class Label : public Node {
public:
    Label();
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float size);
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    const std::string& fontFile() const { return font_; }
    float fontSize() const { return size_; }
    void setColor(Color c) { color_ = c; }
    Color color() const { return color_; }
    void setAlignment(HAlign h, VAlign v)
    {
        halign_ = h;
        valign_ = v;
    }
    HAlign hAlign() const { return halign_; }
    VAlign vAlign() const { return valign_; }
    // Bumped on every text change, so renderers cache one rendering per text.
    unsigned revision() const { return revision_; }

    void draw(DrawList& list, const Transform& world, float opacity) const override;

private:
    std::string text_;
    std::string font_;
    float size_ = 12;
    Color color_;
    HAlign halign_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    unsigned revision_ = 0;
};

} // namespace platform
