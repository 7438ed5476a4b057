#pragma once
// Fills the placeholders of a table text ("%s", "%d", "%4.2lf", ...) with arguments. The
// arguments travel with their types, so a translation whose placeholders do not match never
// reads past the arguments or misreads one: a placeholder without an argument stays as written,
// a number asked for as text (or text as a number) is shown in its own form.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandrel {

class TextArg {
  public:
    template <std::signed_integral T>
    TextArg(T value) : value_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    TextArg(T value) : value_(static_cast<std::uint64_t>(value)) {}
    TextArg(bool value) : value_(static_cast<std::int64_t>(value ? 1 : 0)) {}
    TextArg(char16_t unit) : value_(static_cast<std::uint64_t>(unit)) {}
    TextArg(double value) : value_(value) {}
    TextArg(std::u16string_view text) : value_(text) {}
    TextArg(const std::u16string& text) : value_(std::u16string_view(text)) {}
    TextArg(const char16_t* text) : value_(std::u16string_view(text ? text : u"(null)")) {}
    // UTF-8 text; copied as UTF-16.
    TextArg(std::string_view utf8);
    TextArg(const std::string& utf8) : TextArg(std::string_view(utf8)) {}
    TextArg(const char* utf8) : TextArg(std::string_view(utf8 ? utf8 : "(null)")) {}

    using Value =
        std::variant<std::int64_t, std::uint64_t, double, std::u16string_view, std::u16string>;
    const Value& value() const { return value_; }

  private:
    Value value_;
};

// The conversions of wvsprintf: %[-][#][0][width][.precision][h|l|ll|I64]type with the types
// c C d i u x X s S, and f for fixed-point numbers (always with "." as the decimal point);
// "%%" gives "%". Widths and precisions above kMaxFieldWidth, unknown types and a lone "%"
// are copied as written. Unlike the 1024-unit buffer of wvsprintf, the result is never cut.
inline constexpr int kMaxFieldWidth = 1024;
std::u16string FormatText(std::u16string_view format, std::span<const TextArg> args);
inline std::u16string FormatText(std::u16string_view format, std::initializer_list<TextArg> args) {
    return FormatText(format, std::span<const TextArg>(args.begin(), args.size()));
}

// The placeholders of a text as written, in order, as FormatText reads them: every conversion
// that takes an argument, and "%%". A "%" that starts no conversion is plain text.
std::vector<std::u16string> TextPlaceholders(std::u16string_view format);

}  // namespace tandrel
