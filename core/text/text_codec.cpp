/*
 * Converts UTF-16 text to and from UTF-8 with its own code, and to and from code pages through
 * iconv. Bad input does not end a conversion: the offending piece is replaced or carried over, and
 * reading resumes behind it. The code page functions open a descriptor for each call, so calls
 * share no conversion state. They name UTF-16LE explicitly and split or join the units low byte
 * first, which makes the result independent of the machine's byte order.
 */
#include "core/text/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace tandrel {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// RAII wrapper so every exit path closes the descriptor.
class IconvHandle {
  public:
    IconvHandle(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~IconvHandle() {
        if (valid()) iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    // iconv_open signals failure with the value -1 cast to its handle type, not with null.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give 0xD83D and its
        // lower ten 0x200 give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

bool IsKnownCodePage(std::string_view codePage) {
    // Asks iconv by opening a conversion to UTF-16LE, which the handle closes again on return.
    IconvHandle h{"UTF-16LE", std::string(codePage)};
    return h.valid();
}

namespace {
std::string UsableCodePage(std::string_view codePage) {
    return IsKnownCodePage(codePage) ? std::string(codePage) : std::string(kDefaultAnsiCodePage);
}
}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The reverse of AppendUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // Both units are consumed, hence the extra step of i below.
            char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string FromUtf8(std::string_view bytes) {
    std::u16string out;
    FromUtf8(bytes, out);
    return out;
}

void FromUtf8(std::string_view bytes, std::u16string& out) {
    out.clear();
    // UTF-16 never needs more units than UTF-8 has bytes (a four-byte character takes two), so
    // this one reservation covers the whole text.
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    auto byteAt = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        unsigned char b = byteAt(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        // Smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte is replaced on its own.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int got = 1;
        while (got < len && i + got < n && (byteAt(i + got) & 0xC0) == 0x80) {
            cp = (cp << 6) | (byteAt(i + got) & 0x3F);
            ++got;
        }
        // got counts the lead byte and the continuation bytes really found, so the byte that broke
        // the sequence is read afresh: E2 82 41 gives one U+FFFD and then "A". Encoded surrogates
        // and values above 0x10FFFF are refused here too.
        if (got < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += got;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
}

std::string ToAnsi(std::u16string_view text, std::string_view codePage) {
    std::string out;
    if (text.empty()) return out;
    IconvHandle cd{UsableCodePage(codePage), "UTF-16LE"};
    if (!cd.valid()) return out;

    // iconv takes bytes through a non-const pointer, so the units are laid out in a buffer of
    // their own.
    std::vector<char> in;
    in.reserve(text.size() * 2);
    for (char16_t c : text) {
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    char* inPtr = in.data();
    size_t inLeft = in.size();
    std::vector<char> buf(text.size() * 4 + 16);
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = buf.size();
        size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        // Whatever was converted before a stop is kept, also when the call reports an error.
        out.append(buf.data(), static_cast<size_t>(outPtr - buf.data()));
        if (r != static_cast<size_t>(-1)) break;
        // Only the output buffer was full. It has just been emptied into the result, and iconv has
        // advanced the input pointer, so the next round continues from there.
        if (errno == E2BIG) continue;
        // Unmappable or malformed (a lone surrogate): one '?' per character, as Windows does.
        out.push_back('?');
        // The input stands at the character that failed. A surrogate pair is one character of four
        // bytes and gets a single '?'; anything else is one unit of two bytes.
        size_t skip = 2;
        if (inLeft >= 4) {
            char16_t hi = static_cast<char16_t>(static_cast<unsigned char>(inPtr[0]) |
                                                (static_cast<unsigned char>(inPtr[1]) << 8));
            char16_t lo = static_cast<char16_t>(static_cast<unsigned char>(inPtr[2]) |
                                                (static_cast<unsigned char>(inPtr[3]) << 8));
            if (IsHighSurrogate(hi) && IsLowSurrogate(lo)) skip = 4;
        }
        if (skip > inLeft) skip = inLeft;
        inPtr += skip;
        inLeft -= skip;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state of stateful code pages.
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buf.data(), static_cast<size_t>(outPtr - buf.data()));
    return out;
}

std::u16string FromAnsi(std::string_view bytes, std::string_view codePage) {
    std::u16string out;
    if (bytes.empty()) return out;
    IconvHandle cd{"UTF-16LE", UsableCodePage(codePage)};
    if (!cd.valid()) return out;

    std::vector<char> in(bytes.begin(), bytes.end());
    char* inPtr = in.data();
    size_t inLeft = in.size();
    std::vector<char> buf(bytes.size() * 4 + 16);
    // Joins the byte pairs written so far into code units; end is where iconv stopped writing.
    auto take = [&](char* end) {
        for (char* p = buf.data(); p + 1 < end; p += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                (static_cast<unsigned char>(p[1]) << 8)));
        }
    };
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = buf.size();
        size_t r = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        take(outPtr);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // An undefined or incomplete byte keeps its value as the code unit.
        out.push_back(static_cast<unsigned char>(*inPtr));
        ++inPtr;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace tandrel
