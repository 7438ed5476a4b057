#pragma once
// Reading reply members never fails: a member that is missing, null or of another JSON type
// reads as 0, false or an empty text.

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tandrel::json {

// The member `name` of `object`, or nullptr when `object` is not an object or lacks it.
const Json::Value* Member(const Json::Value& object, const char* name);

bool ReadBool(const Json::Value& object, const char* name);
// An integral number that fits; otherwise 0 (strings and fractions included).
std::int64_t ReadInt(const Json::Value& object, const char* name);
std::optional<std::int64_t> ReadIntIfPresent(const Json::Value& object, const char* name);
// The member's string bytes; empty for other types.
std::string ReadBytes(const Json::Value& object, const char* name);
// A number or boolean formatted in decimal, a string as sent; empty otherwise.
std::string ReadScalarText(const Json::Value& object, const char* name);

}  // namespace tandrel::json
