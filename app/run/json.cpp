#include "app/run/json.h"

#include <cmath>
#include <cstdio>

namespace shoal {

Json Json::array(std::initializer_list<Json> items)
{
    Json a(Type::Array);
    for (const auto& v : items)
        a.items_.push_back(v);
    return a;
}

Json& Json::push(Json v)
{
    items_.push_back(std::move(v));
    return items_.back();
}

Json& Json::set(const std::string& key, Json v)
{
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            items_[i] = std::move(v);
            return items_[i];
        }
    }
    keys_.push_back(key);
    items_.push_back(std::move(v));
    return items_.back();
}

const Json* Json::find(const std::string& key) const
{
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key)
            return &items_[i];
    return nullptr;
}

std::size_t Json::size() const
{
    return items_.size();
}

bool Json::holdsOnlyScalars() const
{
    for (const auto& v : items_)
        if (!v.isScalar())
            return false;
    return true;
}

std::string jsonQuote(const std::string& s)
{
    std::string out = "\"";
    for (const unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

namespace {

std::string formatReal(double d)
{
    // JSON has no NaN or infinity; a dump must stay readable whatever the game holds.
    if (!std::isfinite(d))
        return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", Json::kRealDecimals, d);
    std::string s = buf;
    // "-0.0000" and "0.0000" are the same value; print it one way.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

void Json::write(std::string& out, int indent) const
{
    switch (type_) {
    case Type::Null:
        out += "null";
        return;
    case Type::Bool:
        out += int_ ? "true" : "false";
        return;
    case Type::Int:
        out += std::to_string(int_);
        return;
    case Type::Real:
        out += formatReal(real_);
        return;
    case Type::String:
        out += jsonQuote(text_);
        return;
    case Type::Array:
    case Type::Object:
        break;
    }

    const bool object = type_ == Type::Object;
    const char open = object ? '{' : '[';
    const char close = object ? '}' : ']';
    if (items_.empty()) {
        out += open;
        out += close;
        return;
    }
    const bool inline_ = holdsOnlyScalars();
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    out += open;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i > 0)
            out += inline_ ? ", " : ",";
        if (!inline_) {
            out += '\n';
            out += pad;
        }
        if (object) {
            out += jsonQuote(keys_[i]);
            out += ": ";
        }
        items_[i].write(out, indent + 2);
    }
    if (!inline_) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent), ' ');
    }
    out += close;
}

std::string Json::dump() const
{
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

} // namespace shoal
