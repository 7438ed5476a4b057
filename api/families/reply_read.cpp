/*
 * Turns reply nodes into the texts and numbers that records hold. TextDecoder widens plain ASCII
 * byte by byte and leaves other text to the full code page or UTF-8 conversion. The functions that
 * fill a caller's text return false for a value of the wrong type and leave the text as it was,
 * while the overloads that return text give an empty one. The remaining helpers bound list
 * lengths, read sizes and ages sent as text or number, and format or cut text.
 */
#include "api/families/reply_read.h"

#include <charconv>

#include "api/families/record_limits.h"
#include "core/text/text_codec.h"
#include "core/values/value_format.h"

namespace tandrel::reply {
namespace {

// Widens `bytes` into `out` when every byte lies in [low, high]. False otherwise, with `out`
// partly written: the caller then converts the whole text the slow way.
bool WidenIfWithin(std::string_view bytes, unsigned char low, unsigned char high,
                   std::u16string& out) {
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < low || b > high) return false;
        out[i] = b;
    }
    return true;
}

// Keeps the held text (and its buffer) when the conversion gave the same: an unchanged list then
// does not trade its buffers for new ones, and the heap stays as the first fill left it.
void KeepOrTake(std::u16string fresh, std::u16string& out) {
    if (out != fresh) out.swap(fresh);
}

std::string PrintableAscii() {
    std::string probe;
    for (int c = 0x20; c <= 0x7E; ++c)
        probe.push_back(static_cast<char>(c));
    return probe;
}

}  // namespace

TextDecoder::TextDecoder(std::string_view ansiCodePage) : codePage_(ansiCodePage) {
    const std::string probe = PrintableAscii();
    // Tests whether the code page maps the 95 printable ASCII bytes to themselves. If even one
    // differs, Ansi sends all its text through the full conversion.
    asciiUnchanged_ = FromAnsi(probe, codePage_) == std::u16string(probe.begin(), probe.end());
}

bool TextDecoder::Ansi(const Node& value, std::u16string& out) const {
    const std::optional<std::string_view> string = value.String();
    if (!string) return false;
    const std::string_view bytes = *string;
    // The range matches the probe: control bytes and 0x7F were not tested, so they take the full
    // conversion.
    if (asciiUnchanged_ && WidenIfWithin(bytes, 0x20, 0x7E, out)) return true;
    KeepOrTake(FromAnsi(bytes, codePage_), out);
    return true;
}

bool TextDecoder::Utf8(const Node& value, std::u16string& out) const {
    const std::optional<std::string_view> string = value.String();
    if (!string) return false;
    const std::string_view bytes = *string;
    // No probe is needed here, since UTF-8 bytes up to 0x7F are their own code points.
    if (WidenIfWithin(bytes, 0x00, 0x7F, out)) return true;
    FromUtf8(bytes, out);
    return true;
}

std::u16string TextDecoder::Ansi(const Node& value) const {
    std::u16string out;
    Ansi(value, out);
    return out;
}

std::u16string TextDecoder::Utf8(const Node& value) const {
    std::u16string out;
    Utf8(value, out);
    return out;
}

Node Array(const Node& object, std::string_view name) {
    const Node value = object.Member(name);
    // Another type becomes absent, so callers can treat it like a missing list.
    return value.isArray() ? value : Node();
}

std::size_t TakenCount(const Node& array) {
    const std::size_t size = array.Size();
    return size < kMaxListRecords ? size : kMaxListRecords;
}

std::optional<std::int64_t> Int(const Node& value) {
    return value.Int64();
}

std::optional<bool> Bool(const Node& value) {
    return value.Bool();
}

std::optional<double> Real(const Node& value) {
    return value.Number();
}

bool SizeText(const TextDecoder& text, const Node& value, std::u16string& out) {
    // Text is taken as sent; only a number is formatted. A negative or fractional number fails the
    // read below and leaves out unchanged.
    if (value.isString()) return text.Ansi(value, out);
    const std::optional<std::uint64_t> bytes = value.UInt64();
    if (!bytes) return false;
    out = FormatBytes(*bytes);
    return true;
}

std::optional<std::int64_t> Age(const Node& value) {
    if (const std::optional<std::int64_t> number = value.Int64()) {
        if (*number >= 0) return number;
        return std::nullopt;
    }
    const std::optional<std::string_view> string = value.String();
    if (!string || string->empty()) return std::nullopt;
    const std::string_view bytes = *string;
    for (char c : bytes) {
        // Signs, spaces and fractions are refused here; from_chars alone would accept "-5".
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), seconds);
    // Catches digits too large for int64, such as "9223372036854775808". "007" passes and gives 7.
    if (ec != std::errc{} || end != bytes.data() + bytes.size()) return std::nullopt;
    return seconds;
}

void SetDecimal(std::int64_t number, std::u16string& out) {
    // The longest int64, "-9223372036854775808", takes 20 characters, so 24 are enough.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    const std::string_view digits(buffer,
                                  ec == std::errc{} ? static_cast<size_t>(end - buffer) : 0);
    out.resize(digits.size());
    for (size_t i = 0; i < digits.size(); ++i)
        out[i] = static_cast<char16_t>(digits[i]);
}

void CutToUnits(std::u16string& text, std::size_t units) {
    if (text.size() <= units) return;
    text.resize(units);
    // A cut between the halves of a surrogate pair would leave a lone high half, so it is dropped.
    // Cutting "a" plus one pair to 2 units leaves only "a".
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

}  // namespace tandrel::reply
