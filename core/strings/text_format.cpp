/*
 * Fills printf-style placeholders in texts with typed arguments. FormatText copies plain text,
 * hands what follows a "%" to ParseConversion and passes a parsed conversion with the next
 * argument to EmitArgument, which branches by the argument's own type before it looks at the
 * conversion letter. Text goes through EmitText and numbers through EmitNumber, and both end in
 * Emit, where the padding is done. Since the argument carries its type, a placeholder that asks
 * for another one changes only how the value looks. TextPlaceholders uses the same parser, so both
 * agree on what a placeholder is.
 */
#include "core/strings/text_format.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/text/text_codec.h"

namespace tandrel {

TextArg::TextArg(std::string_view utf8) : value_(FromUtf8(utf8)) {}

namespace {

struct Conversion {
    bool left = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    // Kept apart from 0 because the two differ: "%f" prints six decimals and "%.0f" prints none.
    std::optional<int> precision;
    char16_t type = 0;
};

// Reads a decimal field; false when it is larger than kMaxFieldWidth.
bool ReadNumber(std::u16string_view format, size_t& pos, int& value) {
    // No digits at all is a valid 0, so "%.f" reads as precision 0.
    value = 0;
    while (pos < format.size() && format[pos] >= u'0' && format[pos] <= u'9') {
        value = value * 10 + (format[pos] - u'0');
        // Tested after every digit, so value stops growing just past the limit and a long run of
        // digits cannot overflow the int.
        if (value > kMaxFieldWidth) return false;
        ++pos;
    }
    return true;
}

// Parses the conversion that starts after the "%" at `pos`; on success `pos` is past it.
bool ParseConversion(std::u16string_view format, size_t& pos, Conversion& conv) {
    // Flags may come in any order and repeat. A leading 0 is taken here and not as part of the
    // width, so "%05d" gives zero padding and width 5.
    for (; pos < format.size(); ++pos) {
        char16_t c = format[pos];
        if (c == u'-') {
            conv.left = true;
        } else if (c == u'#') {
            conv.alternate = true;
        } else if (c == u'0') {
            conv.zero = true;
        } else {
            break;
        }
    }
    if (!ReadNumber(format, pos, conv.width)) return false;
    if (pos < format.size() && format[pos] == u'.') {
        int precision = 0;
        if (!ReadNumber(format, ++pos, precision)) return false;
        conv.precision = precision;
    }
    // Size prefixes are read and dropped, since the argument already carries its own type. "ll"
    // has to be tested before "l", or the second l would be taken for the conversion letter and
    // refused.
    std::u16string_view rest = format.substr(pos);
    if (rest.starts_with(u"I64")) {
        pos += 3;
    } else if (rest.starts_with(u"ll")) {
        pos += 2;
    } else if (rest.starts_with(u"l") || rest.starts_with(u"h")) {
        pos += 1;
    }
    if (pos >= format.size()) return false;
    switch (char16_t type = format[pos]) {
        case u'c':
        case u'C':
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u's':
        case u'S':
        case u'f':
            conv.type = type;
            ++pos;
            return true;
        default:
            return false;
    }
}

std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string Digits(std::uint64_t magnitude, int base, bool upper) {
    // Room for the longest case: 2^64 - 1 has 20 decimal digits, and base 16 needs at most 16.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    std::u16string digits = Ascii(std::string_view(buffer, result.ptr));
    if (upper) {
        for (char16_t& c : digits) {
            if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return digits;
}

std::u16string Shortest(double value) {
    if (!std::isfinite(value)) return value != value ? u"nan" : value < 0 ? u"-inf" : u"inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Ascii(std::string_view(buffer, result.ptr));
}

std::u16string Fixed(double value, int precision) {
    if (!std::isfinite(value)) return Shortest(value);
    // 1e308 with 1024 decimals fits easily; to_chars never writes past the end anyway.
    std::string buffer(2048, '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, precision);
    if (result.ec != std::errc{}) return Shortest(value);
    return Ascii(std::string_view(buffer.data(), result.ptr));
}

void AppendCodePoint(std::u16string& out, std::uint64_t value) {
    // A zero unit would put a terminator inside the text, so it adds nothing.
    if (value == 0) return;
    if (value < 0x10000) {
        out.push_back(static_cast<char16_t>(value));
    } else if (value <= 0x10FFFF) {
        // Splits the value into a surrogate pair: 0x1F600 becomes 0xF600, whose upper bits 0x3D
        // give 0xD83D and lower bits 0x200 give 0xDE00.
        value -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    } else {
        out.push_back(u'\uFFFD');
    }
}

std::uint64_t Magnitude(std::int64_t value) {
    // Negating after the cast keeps the lowest int64 valid: its magnitude, 2^63, does not fit a
    // signed 64-bit value.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Pads `body` (behind an optional sign or prefix) to the field width.
void Emit(std::u16string& out, const Conversion& conv, std::u16string_view prefix,
          std::u16string_view body, bool numeric) {
    // Lengths count UTF-16 units, not visible characters. A body already at or over the width is
    // not cut.
    size_t length = prefix.size() + body.size();
    size_t pad =
        conv.width > 0 && length < static_cast<size_t>(conv.width) ? conv.width - length : 0;
    if (conv.left) {
        out.append(prefix).append(body).append(pad, u' ');
    } else if (conv.zero && numeric) {
        // Zeros go between the sign or prefix and the digits: "%06d" with -42 gives "-00042". The
        // left flag is tested first and so wins over the zero flag.
        out.append(prefix).append(pad, u'0').append(body);
    } else {
        out.append(pad, u' ').append(prefix).append(body);
    }
}

void EmitText(std::u16string& out, const Conversion& conv, std::u16string_view text) {
    if (conv.precision && text.size() > static_cast<size_t>(*conv.precision)) {
        text = text.substr(0, *conv.precision);
    }
    Emit(out, conv, {}, text, false);
}

void EmitInteger(std::u16string& out, const Conversion& conv, bool negative,
                 std::uint64_t magnitude) {
    bool hex = conv.type == u'x' || conv.type == u'X';
    std::u16string digits = Digits(magnitude, hex ? 16 : 10, conv.type == u'X');
    if (conv.precision) {
        // As in printf, a zero value under precision 0 has no digits; otherwise the precision is a
        // minimum, so "%.5d" with 42 gives "00042".
        if (*conv.precision == 0 && magnitude == 0) digits.clear();
        if (digits.size() < static_cast<size_t>(*conv.precision)) {
            digits.insert(0, *conv.precision - digits.size(), u'0');
        }
    }
    std::u16string_view prefix = negative ? u"-"
                                 : hex && conv.alternate && magnitude
                                     ? (conv.type == u'X' ? u"0X" : u"0x")
                                     : u"";
    Conversion padding = conv;
    if (conv.precision) padding.zero = false;  // as printf: a precision turns off zero padding
    Emit(out, padding, prefix, digits, true);
}

// A numeric argument in one of its three forms.
struct Number {
    // Says which one of s, u and d holds the value; the other two stay 0.
    enum class Kind { kSigned, kUnsigned, kReal } kind = Kind::kSigned;
    std::int64_t s = 0;
    std::uint64_t u = 0;
    double d = 0;

    std::u16string Text() const {
        switch (kind) {
            case Kind::kSigned:
                return (s < 0 ? u"-" : u"") + Digits(Magnitude(s), 10, false);
            case Kind::kUnsigned:
                return Digits(u, 10, false);
            case Kind::kReal:
                break;
        }
        return Shortest(d);
    }
    double Real() const {
        return kind == Kind::kReal     ? d
               : kind == Kind::kSigned ? static_cast<double>(s)
                                       : static_cast<double>(u);
    }
};

void EmitNumber(std::u16string& out, const Conversion& conv, const Number& number) {
    Conversion plain = conv;
    plain.precision.reset();
    switch (conv.type) {
        case u's':
        case u'S':
            EmitText(out, conv, number.Text());
            return;
        case u'c':
        case u'C': {
            std::u16string unit;
            // An integer under "%c" is a code point; zero and negative values give an empty text,
            // still padded to the width. A real number has no code point and is shown as a number.
            if (number.kind == Number::Kind::kReal) {
                unit = number.Text();
            } else if (number.kind == Number::Kind::kUnsigned || number.s > 0) {
                AppendCodePoint(unit, number.kind == Number::Kind::kUnsigned
                                          ? number.u
                                          : static_cast<std::uint64_t>(number.s));
            }
            EmitText(out, plain, unit);
            return;
        }
        case u'f': {
            double real = number.Real();
            // The sign is taken off and passed as the prefix, so that zero padding falls behind
            // it: "%08.2f" with -3.14159 gives "-0003.14". Negative zero is shown without a sign.
            bool negative = std::signbit(real) && real != 0;
            Emit(out, plain, negative ? u"-" : u"",
                 Fixed(std::fabs(real), conv.precision.value_or(6)), true);
            return;
        }
        default:  // d i u x X
            break;
    }
    bool hex = conv.type == u'x' || conv.type == u'X';
    if (number.kind == Number::Kind::kReal) {
        // A real number under an integer conversion keeps its fraction: 2.5 with "%d" gives "2.5",
        // padded with spaces even under the zero flag.
        Emit(out, plain, {}, number.Text(), false);
    } else if (number.kind == Number::Kind::kUnsigned) {
        EmitInteger(out, conv, false, number.u);
    } else if (hex && number.s < 0) {
        // Hexadecimal shows the bits, as the C library does.
        EmitInteger(out, conv, false, static_cast<std::uint64_t>(number.s));
    } else {
        EmitInteger(out, conv, number.s < 0, Magnitude(number.s));
    }
}

void EmitArgument(std::u16string& out, const Conversion& conv, const TextArg& arg) {
    const TextArg::Value& value = arg.value();
    // Text is shown as text whatever the conversion asked for; a precision then means nothing
    // unless the conversion was one for text.
    std::u16string_view text;
    bool isText = true;
    Number number;
    if (auto* view = std::get_if<std::u16string_view>(&value)) {
        text = *view;
    } else if (auto* owned = std::get_if<std::u16string>(&value)) {
        text = *owned;
    } else {
        isText = false;
        if (auto* s = std::get_if<std::int64_t>(&value)) {
            number.s = *s;
        } else if (auto* u = std::get_if<std::uint64_t>(&value)) {
            number.kind = Number::Kind::kUnsigned;
            number.u = *u;
        } else if (auto* d = std::get_if<double>(&value)) {
            number.kind = Number::Kind::kReal;
            number.d = *d;
        }
    }
    if (!isText) {
        EmitNumber(out, conv, number);
        return;
    }
    Conversion textSpec = conv;
    if (conv.type != u's' && conv.type != u'S') textSpec.precision.reset();
    EmitText(out, textSpec, text);
}

}  // namespace

std::u16string FormatText(std::u16string_view format, std::span<const TextArg> args) {
    std::u16string out;
    out.reserve(format.size());
    size_t next = 0;
    size_t pos = 0;
    while (pos < format.size()) {
        size_t percent = format.find(u'%', pos);
        // Without a further "%", percent is npos and the count is larger than what remains, so
        // substr takes the whole rest.
        out.append(format.substr(pos, percent - pos));
        if (percent == std::u16string_view::npos) break;
        if (percent + 1 < format.size() && format[percent + 1] == u'%') {
            out.push_back(u'%');
            pos = percent + 2;
            continue;
        }
        // A separate position, because ParseConversion can move it even when it fails; pos then
        // resumes right after the "%".
        size_t end = percent + 1;
        Conversion conv;
        // A refused conversion does not use up an argument: "100% of %s" with "disk" gives "100%
        // of disk". Arguments left over at the end are ignored.
        if (!ParseConversion(format, end, conv) || next >= args.size()) {
            // Not a conversion, or nothing left to put there: keep the text as written.
            out.push_back(u'%');
            pos = percent + 1;
            continue;
        }
        EmitArgument(out, conv, args[next++]);
        pos = end;
    }
    return out;
}

std::vector<std::u16string> TextPlaceholders(std::u16string_view format) {
    std::vector<std::u16string> found;
    size_t pos = 0;
    while ((pos = format.find(u'%', pos)) != std::u16string_view::npos) {
        if (pos + 1 < format.size() && format[pos + 1] == u'%') {
            // Listed too, although it takes no argument, and both signs are skipped so the second
            // cannot start a conversion: "%d of %s (50%%)" gives "%d", "%s" and "%%".
            found.emplace_back(u"%%");
            pos += 2;
            continue;
        }
        size_t end = pos + 1;
        Conversion conv;
        if (ParseConversion(format, end, conv)) {
            found.emplace_back(format.substr(pos, end - pos));
            pos = end;
        } else {
            ++pos;
        }
    }
    return found;
}

}  // namespace tandrel
