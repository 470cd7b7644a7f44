/*
 * Copies a frame's items into storage of its own and checks a later frame against that copy, item
 * by item in drawing order. Nodes and textures are remembered as bare addresses, which the
 * comparison never follows on the remembered side, while label text is copied because an item only
 * points to it.
 */
#include "platform/core/draw_list.h"

namespace platform {

const std::string& DrawItem::label() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    if (kind == Kind::Label) {
        return text != nullptr ? *text : kNone;
    }
    return texture != nullptr ? texture->name : kNone;
}

void RememberedItem::take(const DrawItem& item)
{
    kind = item.kind;
    node = item.node;
    texture = item.texture;
    // Kept beside the texture's address, so new pixels behind the same Texture object count as a
    // change.
    native = item.texture ? item.texture->native.get() : nullptr;
    source = item.source;
    world = item.world;
    flipX = item.flipX;
    opacity = item.opacity;
    color = item.color;
    textRevision = item.textRevision;
    if (item.text)
        text = *item.text;
    else
        text.clear();
    particleCount = item.particleCount;
}

bool RememberedItem::sameLook(const DrawItem& item) const
{
    // Either side is enough: the frame after the last particle has gone must still differ from the
    // one that showed it.
    if (item.particleCount > 0 || particleCount > 0)
        return false;
    const Transform& a = item.world;
    const Transform& b = world;
    const bool sameWorld =
        a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    if (item.kind != kind || item.node != node || item.texture != texture ||
        (item.texture ? item.texture->native.get() : nullptr) != native ||
        !(item.source == source) || !sameWorld || item.flipX != flipX || item.opacity != opacity ||
        !(item.color == color) || item.textRevision != textRevision)
        return false;
    // take() stores a null text as empty, so a label with null matches one remembered as empty.
    return item.kind != DrawItem::Kind::Label || (item.text ? *item.text == text : text.empty());
}

void RememberedFrame::take(const DrawList& list)
{
    const auto& items = list.items();
    items_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        items_[i].take(items[i]);
}

bool RememberedFrame::sameLook(const DrawList& list) const
{
    const auto& items = list.items();
    // Equal counts also keep the index below inside both lists.
    if (items.size() != items_.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items_[i].sameLook(items[i]))
            return false;
    return true;
}

} // namespace platform
