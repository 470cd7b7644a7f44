/*
 * Builds, prints and reads back small JSON trees. Printing recurses through write(), which picks
 * one line or several for each container and sends strings through jsonQuote() and reals through
 * formatReal(). Reading goes the other way: JsonReader moves one cursor over the text and fills a
 * tree with push() and set(), and the caller's value changes only if the whole text parses. Items
 * live in one vector for arrays and objects alike, with the object keys in a second vector at the
 * same indexes.
 */
#include "app/run/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace shoal {

Json Json::array(std::initializer_list<Json> items)
{
    Json a(Type::Array);
    for (const auto& v : items)
        a.items_.push_back(v);
    return a;
}

// The returned reference points into items_, so the next push() or set() on this value may leave
// it dangling.
Json& Json::push(Json v)
{
    items_.push_back(std::move(v));
    return items_.back();
}

// Keys are searched in order, so cost grows with the number of members. Setting a, b, then a again
// prints a first, with its new value.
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

// Gives null for a missing key, and for an array too, since its keys_ stays empty. The pointer
// lasts until the container next grows.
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
    // Unsigned, so that the bytes of UTF-8 text count as 0x80 and up and are copied as they are;
    // as negative chars they would pass the test for control characters below.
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
    // 1.5 prints as 1.5000. A small negative such as -0.00001 rounds to -0.0000 and then loses its
    // sign below.
    std::snprintf(buf, sizeof buf, "%.*f", Json::kRealDecimals, d);
    std::string s = buf;
    // "-0.0000" and "0.0000" are the same value; print it one way.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

// `indent` is the column of this container's closing bracket; its items go two further in. The
// caller has already written whatever stands before the value, so nothing is padded here before
// the opening bracket.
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
    // An empty array inside another still counts as a container, so the outer one is spread over
    // lines while the inner one prints as [].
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

// Reals are cut toward zero, so 2.9 reads as 2. A bool reads as 0 or 1 here, but as 0.0 through
// asReal().
std::int64_t Json::asInt() const
{
    if (type_ == Type::Real)
        return static_cast<std::int64_t>(real_);
    return type_ == Type::Int || type_ == Type::Bool ? int_ : 0;
}

double Json::asReal() const
{
    if (type_ == Type::Int)
        return static_cast<double>(int_);
    return type_ == Type::Real ? real_ : 0.0;
}

namespace {
// One shared null that lives until the program ends, so the lookups can return a reference even
// for a missing item, and chained lookups through absent members simply end in null.
const Json& nullJson()
{
    static const Json null;
    return null;
}
} // namespace

const Json& Json::operator[](std::size_t i) const
{
    // The type test keeps an object's members from being read by position. A negative int index
    // arrives here as the largest size_t and so reads as null.
    return type_ == Type::Array && i < items_.size() ? items_[i] : nullJson();
}

const Json& Json::operator[](const std::string& key) const
{
    const Json* v = type_ == Type::Object ? find(key) : nullptr;
    return v ? *v : nullJson();
}

// A recursive-descent reader. Each step leaves p_ just past what it consumed; after a failure p_
// may be anywhere, and the whole parse is given up. It keeps a reference to the text, which must
// outlive it, and reads one document only, as p_ is never reset.
class JsonReader {
public:
    explicit JsonReader(const std::string& t) : t_(t) {}

    bool document(Json& out)
    {
        if (!value(out, 0))
            return false;
        // Blanks may follow the value, but anything else fails the document: "1 2" is refused.
        space();
        return p_ == t_.size();
    }

private:
    void space()
    {
        while (p_ < t_.size() &&
               (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\t' || t_[p_] == '\r'))
            ++p_;
    }
    // Leaves p_ alone on a mismatch, so value() can try one word after another. Near the end of
    // the text compare() takes the shorter remainder, which then differs.
    bool literal(const char* word)
    {
        const std::size_t n = std::char_traits<char>::length(word);
        if (t_.compare(p_, n, word) != 0)
            return false;
        p_ += n;
        return true;
    }
    bool string(std::string& out)
    {
        if (p_ >= t_.size() || t_[p_] != '"')
            return false;
        ++p_;
        while (p_ < t_.size() && t_[p_] != '"') {
            char c = t_[p_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= t_.size())
                return false;
            c = t_[p_++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (p_ + 4 > t_.size())
                    return false;
                const unsigned long code = std::strtoul(t_.substr(p_, 4).c_str(), nullptr, 16);
                p_ += 4;
                // The dump escapes control characters only; wider code points stay UTF-8.
                if (code >= 0x80)
                    return false;
                out += static_cast<char>(code);
                break;
            }
            default:
                out += c;
            }
        }
        // The loop also stops when the text runs out; only a closing quote makes the string
        // complete.
        if (p_ >= t_.size())
            return false;
        ++p_;
        return true;
    }
    bool value(Json& out, int depth)
    {
        // Bounds the recursion, so deeply nested text fails instead of exhausting the stack. The
        // outermost value has depth 0; one at depth 65 is refused.
        if (depth > 64)
            return false;
        space();
        if (p_ >= t_.size())
            return false;
        const char c = t_[p_];
        if (c == '{') {
            out = Json::object();
            ++p_;
            space();
            // The empty object is handled before the loop, because the loop requires a key after
            // the brace and after each comma. That is also why a trailing comma fails.
            if (p_ < t_.size() && t_[p_] == '}') {
                ++p_;
                return true;
            }
            for (;;) {
                space();
                std::string key;
                if (!string(key))
                    return false;
                space();
                if (p_ >= t_.size() || t_[p_++] != ':')
                    return false;
                Json v;
                if (!value(v, depth + 1))
                    return false;
                // With a repeated key the last value wins, at the first one's position.
                out.set(key, std::move(v));
                space();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                if (p_ < t_.size() && t_[p_] == '}') {
                    ++p_;
                    return true;
                }
                return false;
            }
        }
        if (c == '[') {
            out = Json::array();
            ++p_;
            space();
            if (p_ < t_.size() && t_[p_] == ']') {
                ++p_;
                return true;
            }
            for (;;) {
                Json v;
                if (!value(v, depth + 1))
                    return false;
                out.push(std::move(v));
                space();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                if (p_ < t_.size() && t_[p_] == ']') {
                    ++p_;
                    return true;
                }
                return false;
            }
        }
        if (c == '"') {
            std::string s;
            if (!string(s))
                return false;
            out = Json(std::move(s));
            return true;
        }
        if (literal("true")) {
            out = Json(true);
            return true;
        }
        if (literal("false")) {
            out = Json(false);
            return true;
        }
        if (literal("null")) {
            out = Json();
            return true;
        }
        const std::size_t start = p_;
        // strchr() also matches the terminator of its list, so a zero byte in the text has to be
        // ruled out first.
        while (p_ < t_.size() && t_[p_] != '\0' && std::strchr("+-0123456789.eE", t_[p_]))
            ++p_;
        const std::string number = t_.substr(start, p_ - start);
        if (number.empty())
            return false;
        char* end = nullptr;
        // The spelling decides the type: 3 becomes an Int, while 3.0000 and 3e0 become Reals, so a
        // dumped real stays a real.
        if (number.find_first_of(".eE") == std::string::npos) {
            const long long v = std::strtoll(number.c_str(), &end, 10);
            out = Json(v);
        } else {
            const double v = std::strtod(number.c_str(), &end);
            out = Json(v);
        }
        // The run was gathered by character alone; "1-2" gets this far, but conversion stops at
        // the minus and the value is refused.
        return end == number.c_str() + number.size();
    }

    const std::string& t_;
    std::size_t p_ = 0;
};

bool Json::parse(const std::string& text, Json& out)
{
    JsonReader reader(text);
    // Parsed into a local, so `out` keeps its old value on failure.
    Json v;
    if (!reader.document(v))
        return false;
    out = std::move(v);
    return true;
}

std::string Json::dump() const
{
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

} // namespace shoal
