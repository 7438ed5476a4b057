/*
 * Builds one log line from a request, escaping path, query and body alike so that a line break in
 * them cannot split it. The act picks the branch for the body: a login gets a summary, other
 * requests an excerpt.
 */
#include "sim/program/request_line.h"

#include "sim/text/form_fields.h"

namespace tandrel::sim {
namespace {

constexpr size_t kLongestShownBody = 200;

std::string Printable(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // A plain char may be negative from 0x80 up, which would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so a \x0A in the log always means a newline byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text.push_back(c);
        } else {
            text += "\\x";
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0x0F]);
        }
    }
    return text;
}

}  // namespace

std::string DescribeRequest(const LoggedRequest& request) {
    std::string line = std::string(request.https ? "HTTPS " : "HTTP ") + request.method + " " +
                       Printable(request.path);
    if (!request.query.empty()) {
        line += "?" + Printable(request.query);
    }
    if (request.act == "login") {
        const FormFields fields = FormFields::Parse(request.body);
        line += " account=" + Printable(fields.Find("account").value_or("")) + " (body " +
                std::to_string(request.body.size()) + " bytes, not shown)";
    } else if (!request.body.empty()) {
        const bool cut = request.body.size() > kLongestShownBody;
        // Cut before escaping: 200 raw bytes can become 800 characters.
        line += " body=" + Printable(request.body.substr(0, kLongestShownBody)) +
                (cut ? "... (" + std::to_string(request.body.size()) + " bytes)" : "");
    }
    return line;
}

}  // namespace tandrel::sim
