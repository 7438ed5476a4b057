#include "api/families/reply_cost.h"

namespace tandrel::reply {
namespace {

std::mutex& LargeReadMutex() {
    static std::mutex mutex;
    return mutex;
}

// Skips a comment that starts at `at` (a '/'); returns the offset after it, or `at` + 1 when
// there is none. A line comment ends at either line break, whichever comes first, so nothing
// the tolerant reader reads as a value is ever skipped here.
std::size_t SkipComment(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) return at + 1;
    if (bytes[at + 1] == '*') {
        const std::size_t end = bytes.find("*/", at + 2);
        return end == std::string_view::npos ? bytes.size() : end + 2;
    }
    if (bytes[at + 1] == '/') {
        const std::size_t end = bytes.find_first_of("\r\n", at + 2);
        return end == std::string_view::npos ? bytes.size() : end + 1;
    }
    return at + 1;
}

}  // namespace

std::size_t CountValues(std::string_view bytes, std::size_t stopAt) {
    std::size_t values = 1;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size && values < stopAt;) {
        switch (bytes[i]) {
            case '"':
                // To the closing quote; a backslash takes the byte after it along.
                for (++i; i < size && bytes[i] != '"'; ++i) {
                    if (bytes[i] == '\\') ++i;
                }
                ++i;
                break;
            case '/':
                i = SkipComment(bytes, i);
                break;
            case '[':
            case '{':
            case ',':
            case ':':
                ++values;
                ++i;
                break;
            default:
                ++i;
                break;
        }
    }
    return values < stopAt ? values : stopAt;
}

bool MayExceed(std::string_view bytes, std::size_t most) {
    // Each counted byte is one value at most, so a short reply needs no count.
    if (bytes.size() < most) return false;
    return CountValues(bytes, most + 1) > most;
}

ReadTurn::ReadTurn(std::size_t bytes, std::size_t large) {
    if (bytes >= large) lock_ = std::unique_lock(LargeReadMutex());
}

}  // namespace tandrel::reply
