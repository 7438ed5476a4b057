#pragma once
// Where each element of a list stands in the reply's bytes, from the fast reader's structural
// index: a task list whose element bytes are those of the last reply at the same place needs
// no reading of that element again.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tandrel::reply {

// An element's bytes: from its first byte up to the comma or bracket after it.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;

    std::string_view In(std::string_view bytes) const { return bytes.substr(begin, size); }
};

// The spans of the elements of the root object's array member `name` (its last occurrence, as
// Node::Member reads it), found along `structurals`: the offsets of every token of `bytes`, a
// document the fast reader accepted. An absent member or one of another type gives no spans.
// False, and no spans, when the walk cannot tell: the root is no object, or a member name at the
// root holds an escape (it might spell `name`); the caller then reads the whole reply.
bool FindArraySpans(std::string_view bytes, const std::uint32_t* structurals, std::size_t count,
                    std::string_view name, std::vector<Span>& spans);

}  // namespace tandrel::reply
