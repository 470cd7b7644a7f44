#include "platform/core/draw_list.h"

namespace platform {

const std::string& DrawItem::label() const
{
    static const std::string kNone;
    if (kind == Kind::Label) {
        return text != nullptr ? *text : kNone;
    }
    return texture != nullptr ? texture->name : kNone;
}

} // namespace platform
