#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace shoal {

// A small JSON value for the state dump. Objects keep their keys in insertion order and reals
// print with a fixed number of decimals, so equal states give byte-identical text.
class Json {
public:
    enum class Type { Null, Bool, Int, Real, String, Array, Object };

    Json() = default;
    Json(bool b) : type_(Type::Bool), int_(b ? 1 : 0) {}
    Json(int i) : type_(Type::Int), int_(i) {}
    Json(long i) : type_(Type::Int), int_(i) {}
    Json(long long i) : type_(Type::Int), int_(i) {}
    Json(unsigned i) : type_(Type::Int), int_(i) {}
    Json(unsigned long i) : type_(Type::Int), int_(static_cast<std::int64_t>(i)) {}
    Json(double d) : type_(Type::Real), real_(d) {}
    Json(float f) : type_(Type::Real), real_(f) {}
    Json(const char* s) : type_(Type::String), text_(s) {}
    Json(std::string s) : type_(Type::String), text_(std::move(s)) {}

    static Json array() { return Json(Type::Array); }
    static Json object() { return Json(Type::Object); }
    static Json array(std::initializer_list<Json> items);

    Type type() const { return type_; }
    // Arrays.
    Json& push(Json v);
    // Objects: adds a key (a repeated key is replaced in place).
    Json& set(const std::string& key, Json v);
    const Json* find(const std::string& key) const;
    std::size_t size() const;

    // Two-space indentation; a container that holds only scalars goes on one line.
    std::string dump() const;

    // Reads JSON text (for tools and tests that look into a dump). False on malformed text.
    static bool parse(const std::string& text, Json& out);

    // Readers; a value of another type reads as 0, false or "".
    std::int64_t asInt() const;
    double asReal() const; // ints widen
    bool asBool() const { return type_ == Type::Bool && int_ != 0; }
    const std::string& asString() const { return text_; }
    // Arrays: the item at `i`; objects: the member named `key`. A missing one reads as null.
    const Json& operator[](std::size_t i) const;
    const Json& operator[](int i) const
    {
        return (*this)[static_cast<std::size_t>(i < 0 ? -1 : i)];
    }
    const Json& operator[](const std::string& key) const;
    const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
    const std::vector<std::string>& keys() const { return keys_; }

    // Decimals of every real in the output.
    static constexpr int kRealDecimals = 4;

private:
    friend class JsonReader;
    explicit Json(Type t) : type_(t) {}
    bool isScalar() const { return type_ != Type::Array && type_ != Type::Object; }
    bool holdsOnlyScalars() const;
    void write(std::string& out, int indent) const;

    Type type_ = Type::Null;
    std::int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
    std::vector<Json> items_;
    std::vector<std::string> keys_; // parallel to items_ for objects
};

// JSON string literal of `s`, quotes included.
std::string jsonQuote(const std::string& s);

} // namespace shoal
