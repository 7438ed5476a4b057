/*
 * Builds JSON replies: a handler takes the success object, adds its members and serializes it with
 * status 200, so 0.12345678 goes out as 0.123457.
 */
#include "sim/acts/haulbay_reply.h"

#include <json/writer.h>

namespace tandrel::sim {

Json::Value SuccessObject() {
    Json::Value value(Json::objectValue);
    value["success"] = true;
    return value;
}

SimReply SendJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 6;
    return {200, "application/json; charset=utf-8", Json::writeString(builder, value)};
}

}  // namespace tandrel::sim
