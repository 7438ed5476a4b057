#include "api/families/reply_spans.h"

namespace tandrel::reply {
namespace {

// The token after the value that starts at token `at`. A string or number is one token; inside
// a container only each value's first byte and the separator after it are looked at (a member
// is name, colon, value), so a flat element costs two reads a member. Nesting is bounded by the
// fast reader's depth.
std::size_t SkipValue(std::string_view bytes, const std::uint32_t* structurals, std::size_t count,
                      std::size_t at) {
    const char first = bytes[structurals[at]];
    if (first != '{' && first != '[') return at + 1;
    const std::size_t step = first == '{' ? 2 : 0;  // from a member's name to its value
    if (++at >= count) return count;
    if (bytes[structurals[at]] == (first == '{' ? '}' : ']')) return at + 1;
    for (;;) {
        if (at + step >= count) return count;
        at = SkipValue(bytes, structurals, count, at + step);
        if (at >= count) return count;
        if (bytes[structurals[at++]] != ',') return at;
    }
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
