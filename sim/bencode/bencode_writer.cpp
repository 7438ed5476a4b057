/*
 * Serialises a tree of values by recursion, appending to one string that Encode owns. The type tag
 * alone picks the branch, and begin and end are ignored.
 */
#include "sim/bencode/bencode_writer.h"

#include <algorithm>

namespace tandrel::sim::bencode {
namespace {

void Write(const Value& value, std::string& out) {
    switch (value.type) {
        case Value::Type::Integer:
            out += 'i';
            out += std::to_string(value.integer);
            out += 'e';
            return;
        case Value::Type::String:
            // The length counts bytes, not characters: a two-byte UTF-8 letter is written with the
            // prefix "2:".
            out += std::to_string(value.text.size());
            out += ':';
            out += value.text;
            return;
        case Value::Type::List:
            out += 'l';
            for (const Value& item : value.list) {
                Write(item, out);
            }
            out += 'e';
            return;
        case Value::Type::Dict: {
            // Sorting pointers leaves the const value in its own order and copies no subtrees.
            std::vector<const std::pair<std::string, Value>*> members;
            for (const auto& member : value.dict) {
                members.push_back(&member);
            }
            // Keys compare byte by byte: "piece length" goes before "pieces", since a space is
            // below 's'.
            std::sort(members.begin(), members.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
            out += 'd';
            for (const auto* member : members) {
                out += std::to_string(member->first.size());
                out += ':';
                out += member->first;
                Write(member->second, out);
            }
            out += 'e';
            return;
        }
    }
}

}  // namespace

std::string Encode(const Value& value) {
    std::string out;
    Write(value, out);
    return out;
}

}  // namespace tandrel::sim::bencode
