#pragma once
// A decoded bencode value: the format of .torrent files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandrel::sim::bencode {

struct Value {
    enum class Type { Integer, String, List, Dict };

    Type type = Type::String;
    std::int64_t integer = 0;
    std::string text;                                 // String
    std::vector<Value> list;                          // List
    std::vector<std::pair<std::string, Value>> dict;  // Dict, in the order of the input
    // Where the value lies in the input it was read from; the info hash is taken over these bytes.
    std::size_t begin = 0, end = 0;

    static Value Integer(std::int64_t number);
    static Value String(std::string bytes);
    static Value List(std::vector<Value> items = {});
    static Value Dict(std::vector<std::pair<std::string, Value>> members = {});

    bool isInteger() const { return type == Type::Integer; }
    bool isString() const { return type == Type::String; }
    bool isList() const { return type == Type::List; }
    bool isDict() const { return type == Type::Dict; }
    // The member of a dictionary; null when absent or when this is no dictionary.
    const Value* Find(std::string_view key) const;
};

}  // namespace tandrel::sim::bencode
