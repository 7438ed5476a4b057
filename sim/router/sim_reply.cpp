/*
 * Makes the simulator's answers: compact JSON with status 200, HTML error pages, and the reply for
 * a switched-on failure. The JSON builders all pass through JsonReply, so a refusal shows only in
 * the body and never in the HTTP status. ReplyForFailureMode maps a mode to one of these builders
 * or, for large, slow or malformed replies, to those declared in hostile_replies.h. Nothing here
 * keeps state between calls.
 */
#include "sim/router/sim_reply.h"

#include <json/writer.h>

#include <algorithm>

#include "sim/router/error_codes.h"
#include "sim/router/hostile_replies.h"

namespace tandrel::sim {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";

// A status not listed still gets a phrase, so HtmlStatusPage(418) is titled "418 Error";
// PortListener passes in whatever status the HTTP library has set.
const char* ReasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// Error pages as a stock web server writes them; the client reads only the title's number.
SimReply PageWithoutTitle() {
    // Neither the status nor a title gives this away as an error; only the missing JSON does.
    return {200, kHtmlType,
            "<html><head><meta charset=\"utf-8\"></head><body><h1>Maintenance</h1>"
            "<p>The web service is restarting. Please try again later.</p></body></html>\n"};
}

}  // namespace

SimReply JsonReply(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // Without indentation the writer also leaves out line breaks, so the body is a single line.
    builder["indentation"] = "";
    return {200, kJsonType, Json::writeString(builder, value)};
}

SimReply SuccessReply() {
    Json::Value value(Json::objectValue);
    value["success"] = true;
    return JsonReply(value);
}

SimReply FailureReply() {
    Json::Value value(Json::objectValue);
    value["success"] = false;
    return JsonReply(value);
}

// An `errorCode` of 0 is still written out, unlike FailureReply() without arguments, which leaves
// the member out.
SimReply FailureReply(int errorCode) {
    Json::Value value(Json::objectValue);
    value["success"] = false;
    value["error_code"] = errorCode;
    return JsonReply(value);
}

SimReply HtmlStatusPage(int status) {
    const std::string title = std::to_string(status) + " " + ReasonPhrase(status);
    return {status, kHtmlType,
            "<html><head><title>" + title + "</title></head><body><h1>" + ReasonPhrase(status) +
                "</h1><p>The server could not complete the request.</p></body></html>\n"};
}

// `errorCode` changes meaning with the mode: the code for FailWithCode, bytes for the four large
// bodies, milliseconds for Drip, unused otherwise. Only Drip uses `pause`.
SimReply ReplyForFailureMode(FailMode mode, int errorCode, const ReplyPause& pause) {
    switch (mode) {
        case FailMode::None:
            return {0, "", ""};
        case FailMode::Html404:
            return HtmlStatusPage(404);
        case FailMode::Html500:
            return HtmlStatusPage(500);
        case FailMode::HtmlNoTitle:
            return PageWithoutTitle();
        case FailMode::NoSuccessMember: {
            // Everything a session act would read, but no verdict.
            Json::Value value(Json::objectValue);
            value["sid"] = "x";
            value["isAdminGroup"] = 0;
            value["enabled"] = true;
            return JsonReply(value);
        }
        case FailMode::SessionExpired:
            return FailureReply(error_code::kSessionInvalid);
        case FailMode::Fail:
            return FailureReply();
        case FailMode::FailWithCode:
            return FailureReply(errorCode);
        case FailMode::EmptySuccess: {
            Json::Value value(Json::objectValue);
            value["success"] = true;
            return JsonReply(value);
        }
        case FailMode::Silent:
            break;  // held by the server; a reply is only needed when it stops
        case FailMode::ManyValues:
            // Without the clamp, -1 would turn into the largest size_t. As 0 it selects the
            // builder's default size.
            return ManyValuesReply(static_cast<std::size_t>(std::max(errorCode, 0)), false);
        case FailMode::ManyValuesTolerant:
            return ManyValuesReply(static_cast<std::size_t>(std::max(errorCode, 0)), true);
        case FailMode::LongNames:
            return LongNamesReply(static_cast<std::size_t>(std::max(errorCode, 0)));
        case FailMode::Oversize:
            return OversizeReply(static_cast<std::size_t>(std::max(errorCode, 0)));
        case FailMode::Drip:
            return DripReply(std::chrono::milliseconds(std::max(errorCode, 0)), pause);
        case FailMode::Malformed:
            return MalformedReply();
        case FailMode::HugeNumber:
            return HugeNumberReply();
        case FailMode::Redirect:
            return RedirectReply();
    }
    // Reached by Silent through its break, and by a value that matches no enumerator, so the
    // function returns a reply on every path.
    return FailureReply();
}

}  // namespace tandrel::sim
