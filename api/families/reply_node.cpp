/*
 * Answers each read by branching on the reader that produced the value: a JsonCpp tree is reached
 * through a pointer, the fast reader's document through an element rebuilt from document and
 * position. The two branches aim at the same result, so a change to one usually needs its match in
 * the other. Views and the texts they return own nothing; they point into the tree or document and
 * must not be used once it is destroyed or parsed into again. A value of the wrong type gives an
 * empty optional, an absent node or 0. Cursor steps either reader's iterators behind one Next.
 */
#include "api/families/reply_node.h"

#include "api/families/reply_fast_view.h"

#include <json/value.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace tandrel::reply {

namespace dom = simdjson::dom;

namespace {

const Json::Value& Tree(const void* where) {
    return *static_cast<const Json::Value*>(where);
}

// JsonCpp's test for a whole number.
bool IsIntegral(double d) {
    double integral = 0;
    return std::modf(d, &integral) == 0.0;
}

std::optional<std::int64_t> Int64FromDouble(double d) {
    // The largest int64 is not exact as a double and rounds up to 2^63, so the upper test must be
    // strict: 2^63 itself does not fit, and casting it would be undefined. The lower bound, -2^63,
    // is exact and allowed. 3.0 gives 3, 3.5 gives nothing, and NaN fails the comparisons.
    if (d >= static_cast<double>(std::numeric_limits<std::int64_t>::min()) &&
        d < static_cast<double>(std::numeric_limits<std::int64_t>::max()) && IsIntegral(d)) {
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> UInt64FromDouble(double d) {
    // As a double this literal is 2^64, one past the largest value, hence the strict comparison.
    if (d >= 0 && d < 18446744073709551615.0 && IsIntegral(d)) {
        return static_cast<std::uint64_t>(d);
    }
    return std::nullopt;
}

// The cursor's reader state: a current and an end iterator of one kind.
template <class Iterator>
struct Range {
    Iterator at;
    Iterator end;
};

// Reads the raw bytes as the range that Cursor's constructor placed there. T must be the very type
// that was constructed, which kind_ and isObject_ tell.
template <class T>
T& State(unsigned char* state) {
    // The limits repeat the size and alignment of Cursor::state_ and must change with it. Trivial
    // destruction is required because Cursor never destroys the range.
    static_assert(sizeof(T) <= 32 && alignof(T) <= 8 && std::is_trivially_destructible_v<T>);
    return *std::launder(reinterpret_cast<T*>(state));
}

using TreeRange = Range<Json::Value::const_iterator>;
using FastArrayRange = Range<dom::array::iterator>;
using FastObjectRange = Range<dom::object::iterator>;

}  // namespace

Node::Node(const Json::Value* value) {
    // A null pointer leaves the node absent, which lets Member pass on a failed tree lookup
    // unchecked.
    if (!value) return;
    kind_ = Kind::Tree;
    where_ = value;
}

Node::Node(const Json::Value& value) : Node(&value) {}

// Takes both numbers because the two libraries number their types differently. An absent node
// matches no type, so isNull is false for a missing member and true only for a JSON null.
bool Node::TypeIs(int treeType, int fastType) const {
    switch (kind_) {
        case Kind::Tree:
            return static_cast<int>(Tree(where_).type()) == treeType;
        case Kind::Fast:
            return static_cast<int>(FastView::Element(*this).type()) == fastType;
        case Kind::Absent:
            break;
    }
    return false;
}

bool Node::isNull() const {
    return TypeIs(Json::nullValue, static_cast<int>(dom::element_type::NULL_VALUE));
}

bool Node::isObject() const {
    return TypeIs(Json::objectValue, static_cast<int>(dom::element_type::OBJECT));
}

bool Node::isArray() const {
    return TypeIs(Json::arrayValue, static_cast<int>(dom::element_type::ARRAY));
}

bool Node::isString() const {
    return TypeIs(Json::stringValue, static_cast<int>(dom::element_type::STRING));
}

bool Node::asBool() const {
    return Bool().value_or(false);
}

std::optional<std::string_view> Node::String() const {
    switch (kind_) {
        case Kind::Tree: {
            const Json::Value& value = Tree(where_);
            if (!value.isString()) return std::nullopt;
            const char* begin = nullptr;
            const char* end = nullptr;
            // The value is known to be a string here, so a failure to get its characters means no
            // stored text and reads as an empty string, not as a wrong type.
            if (!value.getString(&begin, &end) || !begin) return std::string_view();
            return std::string_view(begin, static_cast<std::size_t>(end - begin));
        }
        case Kind::Fast: {
            std::string_view text;
            // get returns an error code, and a nonzero one means the element is no string. The
            // same test guards the other typed reads below.
            if (FastView::Element(*this).get_string().get(text)) return std::nullopt;
            return text;
        }
        case Kind::Absent:
            break;
    }
    return std::nullopt;
}

std::optional<bool> Node::Bool() const {
    switch (kind_) {
        case Kind::Tree:
            if (!Tree(where_).isBool()) return std::nullopt;
            return Tree(where_).asBool();
        case Kind::Fast: {
            bool value = false;
            if (FastView::Element(*this).get_bool().get(value)) return std::nullopt;
            return value;
        }
        case Kind::Absent:
            break;
    }
    return std::nullopt;
}

std::optional<std::int64_t> Node::Int64() const {
    switch (kind_) {
        case Kind::Tree:
            // JsonCpp's isInt64 also accepts whole-valued doubles in range; the DOUBLE case below
            // gives the fast reader the same rule.
            if (!Tree(where_).isInt64()) return std::nullopt;
            return Tree(where_).asInt64();
        case Kind::Fast: {
            const dom::element element = FastView::Element(*this);
            switch (element.type()) {
                case dom::element_type::INT64:
                    // The type was just checked, so the unchecked access cannot meet an error.
                    return element.get_int64().value_unsafe();
                case dom::element_type::DOUBLE:
                    return Int64FromDouble(element.get_double().value_unsafe());
                default:
                    // Unsigned values are beyond int64 (smaller ones are stored signed).
                    return std::nullopt;
            }
        }
        case Kind::Absent:
            break;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Node::UInt64() const {
    switch (kind_) {
        case Kind::Tree:
            if (!Tree(where_).isUInt64()) return std::nullopt;
            return Tree(where_).asUInt64();
        case Kind::Fast: {
            const dom::element element = FastView::Element(*this);
            switch (element.type()) {
                case dom::element_type::INT64: {
                    const std::int64_t value = element.get_int64().value_unsafe();
                    // Without this test the cast would wrap, turning -1 into 18446744073709551615.
                    if (value < 0) return std::nullopt;
                    return static_cast<std::uint64_t>(value);
                }
                case dom::element_type::UINT64:
                    return element.get_uint64().value_unsafe();
                case dom::element_type::DOUBLE:
                    return UInt64FromDouble(element.get_double().value_unsafe());
                default:
                    return std::nullopt;
            }
        }
        case Kind::Absent:
            break;
    }
    return std::nullopt;
}

std::optional<double> Node::Number() const {
    switch (kind_) {
        case Kind::Tree:
            // Despite its name, isDouble is true for integers as well, so 5 reads as 5.0 here too.
            if (!Tree(where_).isDouble()) return std::nullopt;
            return Tree(where_).asDouble();
        case Kind::Fast: {
            const dom::element element = FastView::Element(*this);
            switch (element.type()) {
                case dom::element_type::INT64:
                    // Integers beyond 2^53 may lose their last digits: 9007199254740993 becomes
                    // 9007199254740992. Int64 and UInt64 keep integers exact.
                    return static_cast<double>(element.get_int64().value_unsafe());
                case dom::element_type::UINT64:
                    return static_cast<double>(element.get_uint64().value_unsafe());
                case dom::element_type::DOUBLE:
                    return element.get_double().value_unsafe();
                default:
                    return std::nullopt;
            }
        }
        case Kind::Absent:
            break;
    }
    return std::nullopt;
}

Node Node::Member(std::string_view name) const {
    switch (kind_) {
        case Kind::Tree: {
            const Json::Value& value = Tree(where_);
            // JsonCpp's find is meant for objects and reports an error on other types, so those
            // are turned away first.
            if (!value.isObject()) return {};
            return Node(value.find(name.data(), name.data() + name.size()));
        }
        case Kind::Fast: {
            dom::object object;
            if (FastView::Element(*this).get_object().get(object)) return {};
            // The last occurrence, as the tolerant reader keeps it.
            Node found;
            // The scan runs to the end instead of stopping at the first match: {"a":1,"a":2} must
            // give 2. Each lookup therefore walks the whole object, which adds up when many names
            // are read from a large one.
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key_equals(name)) found = FastView::Make(it.value());
            }
            return found;
        }
        case Kind::Absent:
            break;
    }
    return {};
}

std::size_t Node::Size() const {
    switch (kind_) {
        case Kind::Tree:
            // JsonCpp's size also counts the members of an object, so the array test is what keeps
            // objects at 0.
            return Tree(where_).isArray() ? Tree(where_).size() : 0;
        case Kind::Fast: {
            dom::array array;
            if (FastView::Element(*this).get_array().get(array)) return 0;
            // The document counts up to 0xFFFFFF elements; beyond that every list stops anyway.
            return array.size();
        }
        case Kind::Absent:
            break;
    }
    return 0;
}

// For a scalar, a null or an absent node kind_ stays Absent, and the first Next returns false.
// Otherwise kind_ and isObject_ record which range type was built in state_; Next relies on them
// to read it back as the same type.
Cursor::Cursor(const Node& container) {
    switch (container.kind_) {
        case Node::Kind::Tree: {
            const Json::Value& value = Tree(container.where_);
            if (!value.isArray() && !value.isObject()) return;
            kind_ = Node::Kind::Tree;
            new (state_) TreeRange{value.begin(), value.end()};
            break;
        }
        case Node::Kind::Fast: {
            const dom::element element = FastView::Element(container);
            dom::array array;
            dom::object object;
            // Arrays are tried first, and a nonzero error code moves on to the object test.
            if (!element.get_array().get(array)) {
                kind_ = Node::Kind::Fast;
                new (state_) FastArrayRange{array.begin(), array.end()};
            } else if (!element.get_object().get(object)) {
                kind_ = Node::Kind::Fast;
                isObject_ = true;
                new (state_) FastObjectRange{object.begin(), object.end()};
            }
            break;
        }
        case Node::Kind::Absent:
            break;
    }
}

// The first call stays on the first element and later calls advance before reading. With two
// elements the results are true, true, false, and false again on further calls. After false, value
// and name still hold the last element visited.
bool Cursor::Next() {
    switch (kind_) {
        case Node::Kind::Tree: {
            TreeRange& range = State<TreeRange>(state_);
            // The end test keeps a call made after the last element from stepping past the end.
            if (started_ && range.at != range.end) ++range.at;
            started_ = true;
            if (range.at == range.end) return false;
            // Points at the element in the tree, not at the iterator, so a node copied from
            // value() stays usable after the next step.
            value_ = Node(&*range.at);
            const char* end = nullptr;
            // memberName gives null for array elements, which leaves the name empty.
            const char* begin = range.at.memberName(&end);
            name_ = begin ? std::string_view(begin, static_cast<std::size_t>(end - begin))
                          : std::string_view();
            return true;
        }
        case Node::Kind::Fast: {
            if (isObject_) {
                FastObjectRange& range = State<FastObjectRange>(state_);
                if (started_ && range.at != range.end) ++range.at;
                started_ = true;
                if (range.at == range.end) return false;
                value_ = FastView::Make(range.at.value());
                name_ = range.at.key();
                return true;
            }
            FastArrayRange& range = State<FastArrayRange>(state_);
            if (started_ && range.at != range.end) ++range.at;
            started_ = true;
            if (range.at == range.end) return false;
            // name_ is not touched for arrays, so it keeps its initial empty value.
            value_ = FastView::Make(*range.at);
            return true;
        }
        case Node::Kind::Absent:
            break;
    }
    return false;
}

}  // namespace tandrel::reply
