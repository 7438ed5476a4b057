#pragma once
// A parsed NAS reply. Strict JSON (every reply a NAS sends in practice) goes through the fast
// reader, which lays the reply out in buffers it keeps for the next one and builds no tree of
// allocations. What only the tolerant reader accepts (comments, text after the value, bytes that
// are no UTF-8, whole numbers too large for 64 bits) falls back to a JsonCpp tree, so a reply
// reads exactly as it always did. Nesting deeper than 256 levels is no JSON. What a reply may
// cost to read is bounded (reply_cost.h): a reply beyond that is refused before it is read.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/families/reply_cost.h"
#include "api/families/reply_node.h"
#include "api/families/reply_spans.h"

namespace tandrel::reply {

// Spare bytes after a reply's text (std::string capacity) that let the fast reader read it in
// place instead of copying it.
inline constexpr std::size_t kReadPadding = 64;

class Document {
  public:
    enum class Reader { Fast, Tree };
    // Why the last Parse gave no root.
    enum class Refusal {
        None,
        NotJson,
        TooCostly,  // more values than ReadLimits allow, or too large for the reader it needs
    };

    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Reads `bytes` as one JSON document (any root); false, and an absent root, when it is
    // none or would cost more than `limits` allow (refusal() tells which). `first` Tree skips
    // the fast reader (benchmarks and the reader comparison).
    bool Parse(const std::string& bytes, Reader first = Reader::Fast,
               const ReadLimits& limits = ReadLimits{});
    void Clear();

    Node root() const;
    bool isNull() const { return !root().present(); }
    Node operator[](std::string_view name) const { return root().Member(name); }
    // Which reader gave the root (Fast also when there is none).
    Reader reader() const;
    Refusal refusal() const;
    // The spans of the root's array member `name` in `bytes`, the text the last Parse read;
    // false when the fast reader did not read it or the spans cannot be told (reply_spans.h).
    bool ArraySpans(const std::string& bytes, std::string_view name,
                    std::vector<Span>& spans) const;
    // The largest reply the fast reader can take without growing its buffers.
    std::size_t capacity() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tandrel::reply
