/*
 * Looks up one member of a JSON object and converts it only after checking its type, so a reply of
 * unexpected shape gives a default instead of an exception. The readers all go through Member,
 * which also covers a parent that is not an object.
 */
#include "api/json/json_read.h"

namespace tandrel::json {

const Json::Value* Member(const Json::Value& object, const char* name) {
    if (!object.isObject()) return nullptr;
    return object.find(name, name + std::char_traits<char>::length(name));
}

bool ReadBool(const Json::Value& object, const char* name) {
    const Json::Value* v = Member(object, name);
    // The type is tested first because asBool would also convert numbers.
    return v && v->isBool() && v->asBool();
}

std::optional<std::int64_t> ReadIntIfPresent(const Json::Value& object, const char* name) {
    const Json::Value* v = Member(object, name);
    // A value of 9223372036854775808 or more does not fit and counts as absent.
    if (!v || !v->isInt64()) return std::nullopt;
    return v->asInt64();
}

std::int64_t ReadInt(const Json::Value& object, const char* name) {
    return ReadIntIfPresent(object, name).value_or(0);
}

std::string ReadBytes(const Json::Value& object, const char* name) {
    const Json::Value* v = Member(object, name);
    if (!v || !v->isString()) return {};
    const char* begin = nullptr;
    const char* end = nullptr;
    // Taking both ends of the string keeps embedded zero bytes.
    v->getString(&begin, &end);
    return begin ? std::string(begin, end) : std::string{};
}

std::string ReadScalarText(const Json::Value& object, const char* name) {
    const Json::Value* v = Member(object, name);
    if (!v) return {};
    if (v->isString()) return ReadBytes(object, name);
    if (v->isBool()) return v->asBool() ? "true" : "false";
    if (v->isInt64()) return std::to_string(v->asInt64());
    // Reached only by integers above the signed 64-bit range; a fraction such as 2.5 falls through
    // to the empty text.
    if (v->isUInt64()) return std::to_string(v->asUInt64());
    return {};
}

}  // namespace tandrel::json
