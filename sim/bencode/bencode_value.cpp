/*
 * Builds tagged values and looks up dictionary members. Each factory sets the type and the one
 * field that goes with it; the other fields, begin and end included, keep their defaults.
 */
#include "sim/bencode/bencode_value.h"

namespace tandrel::sim::bencode {

Value Value::Integer(std::int64_t number) {
    Value value;
    value.type = Type::Integer;
    value.integer = number;
    return value;
}

Value Value::String(std::string bytes) {
    Value value;
    value.type = Type::String;
    value.text = std::move(bytes);
    return value;
}

Value Value::List(std::vector<Value> items) {
    Value value;
    value.type = Type::List;
    value.list = std::move(items);
    return value;
}

Value Value::Dict(std::vector<std::pair<std::string, Value>> members) {
    Value value;
    value.type = Type::Dict;
    value.dict = std::move(members);
    return value;
}

const Value* Value::Find(std::string_view key) const {
    if (type != Type::Dict) {
        return nullptr;
    }
    // A linear scan in stored order, so the first of equal keys would win. The pointer aims into
    // dict and dies when dict grows.
    for (const auto& [name, member] : dict) {
        if (name == key) {
            return &member;
        }
    }
    return nullptr;
}

}  // namespace tandrel::sim::bencode
