#include "api/families/reply_read.h"

#include <charconv>

#include "api/families/record_limits.h"
#include "core/text/text_codec.h"
#include "core/values/value_format.h"

namespace tandrel::reply {
namespace {

bool StringBytes(const Json::Value* value, std::string_view& bytes) {
    if (!value || !value->isString()) return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value->getString(&begin, &end) || !begin) {
        bytes = {};
        return true;
    }
    bytes = std::string_view(begin, static_cast<size_t>(end - begin));
    return true;
}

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
    asciiUnchanged_ = FromAnsi(probe, codePage_) == std::u16string(probe.begin(), probe.end());
}

bool TextDecoder::Ansi(const Json::Value* value, std::u16string& out) const {
    std::string_view bytes;
    if (!StringBytes(value, bytes)) return false;
    if (asciiUnchanged_ && WidenIfWithin(bytes, 0x20, 0x7E, out)) return true;
    KeepOrTake(FromAnsi(bytes, codePage_), out);
    return true;
}

bool TextDecoder::Utf8(const Json::Value* value, std::u16string& out) const {
    std::string_view bytes;
    if (!StringBytes(value, bytes)) return false;
    if (WidenIfWithin(bytes, 0x00, 0x7F, out)) return true;
    FromUtf8(bytes, out);
    return true;
}

std::u16string TextDecoder::Ansi(const Json::Value* value) const {
    std::u16string out;
    Ansi(value, out);
    return out;
}

std::u16string TextDecoder::Utf8(const Json::Value* value) const {
    std::u16string out;
    Utf8(value, out);
    return out;
}

const Json::Value* Get(const Json::Value& object, std::string_view name) {
    if (!object.isObject()) return nullptr;
    return object.find(name.data(), name.data() + name.size());
}

const Json::Value* Array(const Json::Value& object, std::string_view name) {
    const Json::Value* value = Get(object, name);
    return value && value->isArray() ? value : nullptr;
}

std::size_t TakenCount(const Json::Value* array) {
    if (!array || !array->isArray()) return 0;
    const std::size_t size = array->size();
    return size < kMaxListRecords ? size : kMaxListRecords;
}

std::optional<std::int64_t> Int(const Json::Value* value) {
    if (!value || !value->isInt64()) return std::nullopt;
    return value->asInt64();
}

std::optional<bool> Bool(const Json::Value* value) {
    if (!value || !value->isBool()) return std::nullopt;
    return value->asBool();
}

std::optional<double> Real(const Json::Value* value) {
    if (!value || !value->isDouble()) return std::nullopt;
    return value->asDouble();
}

bool SizeText(const TextDecoder& text, const Json::Value* value, std::u16string& out) {
    if (!value) return false;
    if (value->isString()) return text.Ansi(value, out);
    if (!value->isUInt64()) return false;
    out = FormatBytes(value->asUInt64());
    return true;
}

std::optional<std::int64_t> Age(const Json::Value* value) {
    if (!value) return std::nullopt;
    if (value->isInt64()) {
        const std::int64_t seconds = value->asInt64();
        if (seconds >= 0) return seconds;
        return std::nullopt;
    }
    std::string_view bytes;
    if (!StringBytes(value, bytes) || bytes.empty()) return std::nullopt;
    for (char c : bytes) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t seconds = 0;
    const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), seconds);
    if (ec != std::errc{} || end != bytes.data() + bytes.size()) return std::nullopt;
    return seconds;
}

void SetDecimal(std::int64_t number, std::u16string& out) {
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
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

}  // namespace tandrel::reply
