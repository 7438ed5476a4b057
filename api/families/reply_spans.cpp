#include "api/families/reply_spans.h"

namespace tandrel::reply {
namespace {

// The token after the value that starts at token `at`. A string or number is one token;
// strings hold no bracket tokens, so counting brackets finds the container's end.
std::size_t SkipValue(std::string_view bytes, const std::uint32_t* structurals, std::size_t count,
                      std::size_t at) {
    const char first = bytes[structurals[at]];
    if (first != '{' && first != '[') return at + 1;
    std::size_t depth = 0;
    for (; at < count; ++at) {
        const char c = bytes[structurals[at]];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return at + 1;
        }
    }
    return count;
}

// The member name's bytes between its quotes; the token after it is the colon.
std::string_view NameAt(std::string_view bytes, const std::uint32_t* structurals, std::size_t at) {
    const std::size_t begin = structurals[at] + 1;
    std::size_t end = structurals[at + 1];
    while (end > begin && bytes[end - 1] != '"')
        --end;
    return bytes.substr(begin, end > begin ? end - 1 - begin : 0);
}

}  // namespace

bool FindArraySpans(std::string_view bytes, const std::uint32_t* structurals, std::size_t count,
                    std::string_view name, std::vector<Span>& spans) {
    spans.clear();
    if (count == 0 || bytes[structurals[0]] != '{') return false;
    std::size_t at = 1;
    while (at + 2 < count && bytes[structurals[at]] == '"') {
        const std::string_view key = NameAt(bytes, structurals, at);
        if (key.find('\\') != std::string_view::npos) {
            spans.clear();
            return false;
        }
        const std::size_t value = at + 2;
        at = SkipValue(bytes, structurals, count, value);
        if (key == name) {
            spans.clear();
            if (bytes[structurals[value]] == '[' && bytes[structurals[value + 1]] != ']') {
                std::size_t element = value + 1;
                while (element < at) {
                    const std::size_t after = SkipValue(bytes, structurals, count, element);
                    if (after >= count) {
                        spans.clear();
                        return false;
                    }
                    spans.push_back(
                        {structurals[element], structurals[after] - structurals[element]});
                    if (bytes[structurals[after]] != ',') break;
                    element = after + 1;
                }
            }
        }
        if (at >= count || bytes[structurals[at]] != ',') break;
        ++at;
    }
    return true;
}

}  // namespace tandrel::reply
