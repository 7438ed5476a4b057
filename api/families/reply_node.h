#pragma once
// One value of a parsed NAS reply, whichever reader parsed it: the fast reader's document or a
// JsonCpp tree (replies only the tolerant reader accepts, and Json::Value built by hand). The act
// parsers see only this view. Reads follow JsonCpp's rules: a member named twice is its last
// occurrence, a whole-valued number with a fraction part counts as an integer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Json {
class Value;
}

namespace tandrel::reply {

class Node {
  public:
    Node() = default;  // absent
    Node(std::nullptr_t) {}
    // nullptr is absent. The tree must outlive the view.
    Node(const Json::Value* value);
    Node(const Json::Value& value);

    bool present() const { return kind_ != Kind::Absent; }
    explicit operator bool() const { return present(); }
    bool operator==(std::nullptr_t) const { return !present(); }

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isString() const;
    // True only for the JSON value true.
    bool asBool() const;

    std::optional<std::string_view> String() const;
    std::optional<bool> Bool() const;
    // Integers, and numbers with a zero fraction part, that fit the type.
    std::optional<std::int64_t> Int64() const;
    std::optional<std::uint64_t> UInt64() const;
    // Any number.
    std::optional<double> Number() const;

    // The member `name` (its last occurrence); absent when missing or this is no object.
    Node Member(std::string_view name) const;
    Node operator[](std::string_view name) const { return Member(name); }
    // Elements of an array; 0 for anything else.
    std::size_t Size() const;

  private:
    friend class Cursor;
    friend class FastView;
    enum class Kind : unsigned char { Absent, Tree, Fast };

    // The value's type, as each reader numbers it.
    bool TypeIs(int treeType, int fastType) const;

    Kind kind_ = Kind::Absent;
    const void* where_ = nullptr;  // the Json::Value, or the fast reader's document
    std::size_t index_ = 0;        // the fast reader's position in that document
};

// Visits the elements of an array or the members of an object in order (a JsonCpp object in
// the order of its names, each name once). Nothing to visit for other values.
class Cursor {
  public:
    explicit Cursor(const Node& container);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Steps to the next element; false once none is left.
    bool Next();
    Node value() const { return value_; }
    // The member's name; empty for array elements.
    std::string_view name() const { return name_; }

  private:
    Node::Kind kind_ = Node::Kind::Absent;
    bool started_ = false;
    bool isObject_ = false;
    Node value_;
    std::string_view name_;
    alignas(8) unsigned char state_[32] = {};  // the reader's own iterators
};

}  // namespace tandrel::reply
