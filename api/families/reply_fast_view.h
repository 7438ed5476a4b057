#pragma once
// Between the reader-neutral view and the fast reader's document: a view is the document and a
// tape position, which is exactly what the reader's own element holds.

#include <simdjson.h>

#include <cstring>
#include <type_traits>

#include "api/families/reply_node.h"

namespace tandrel::reply {

static_assert(std::is_trivially_copyable_v<simdjson::dom::element> &&
              sizeof(simdjson::dom::element) == sizeof(simdjson::internal::tape_ref));

class FastView {
  public:
    static simdjson::dom::element Element(const Node& node) {
        const simdjson::internal::tape_ref tape(
            static_cast<const simdjson::dom::document*>(node.where_), node.index_);
        simdjson::dom::element element;
        std::memcpy(static_cast<void*>(&element), &tape, sizeof element);
        return element;
    }

    static Node Make(const simdjson::dom::element& element) {
        simdjson::internal::tape_ref tape(nullptr, 0);
        std::memcpy(static_cast<void*>(&tape), &element, sizeof tape);
        Node node;
        node.kind_ = Node::Kind::Fast;
        node.where_ = tape.doc;
        node.index_ = tape.json_index;
        return node;
    }
};

}  // namespace tandrel::reply
