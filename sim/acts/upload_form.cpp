/*
 * Finds the uploaded file in a multipart/form-data body. The delimiter is taken from the content
 * type, then the body is walked from one delimiter to the next, and each part's
 * Content-Disposition line is searched for its names. The first part with a filename ends the
 * walk; otherwise the first complete part is kept as the fallback. Malformed input stops the walk
 * without discarding that fallback. The walk works on views into the caller's body and copies text
 * out only for the results.
 */
#include "sim/acts/upload_form.h"

#include <cctype>
#include <vector>

namespace tandrel::sim {
namespace {

// The copy has the same length as the input, byte for byte. Boundary and DispositionValue rely on
// this when they use an offset found in the lowered text to cut the original.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> Boundary(std::string_view contentType) {
    const std::string lowered = Lowered(contentType);
    if (lowered.rfind("multipart/form-data", 0) != 0) {
        return std::nullopt;
    }
    const std::size_t key = lowered.find("boundary=");
    if (key == std::string::npos) {
        return std::nullopt;
    }
    // 9 is the length of "boundary=". The value is cut from the original text because the
    // delimiter is matched in the body with its case intact.
    std::string_view value = contentType.substr(key + 9);
    // Without a ';' find returns npos, and substr then keeps the whole rest.
    value = value.substr(0, value.find(';'));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.empty() || value.size() > 70) {
        return std::nullopt;
    }
    return std::string(value);
}

// The value of `name="..."` in a Content-Disposition line; nullopt when absent.
std::optional<std::string> DispositionValue(std::string_view header, std::string_view name) {
    // Only the search ignores case; the value is cut from the original header. The name passed in
    // must be lower case to match.
    const std::string lowered = Lowered(header);
    std::size_t at = 0;
    const std::string key = std::string(name) + "=\"";
    // In `form-data; filename="a.txt"; name="f"` the key `name="` is first found inside filename,
    // after an 'e', and skipped; the next hit follows a space and yields f.
    while ((at = lowered.find(key, at)) != std::string::npos) {
        // "name=" must not be the end of "filename=".
        if (at == 0 || lowered[at - 1] == ' ' || lowered[at - 1] == ';') {
            const std::size_t start = at + key.size();
            const std::size_t end = header.find('"', start);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            return std::string(header.substr(start, end - start));
        }
        at += key.size();
    }
    return std::nullopt;
}

}  // namespace

std::optional<UploadedFile> FindUploadedFile(std::string_view contentType, std::string_view body) {
    const std::optional<std::string> boundary = Boundary(contentType);
    if (!boundary) {
        return std::nullopt;
    }
    const std::string opening = "--" + *boundary;
    // The line break before a delimiter belongs to the delimiter, so it does not end up in the
    // content of the part.
    const std::string separator = "\r\n--" + *boundary;
    // The body has to start with the delimiter itself; text in front of it is not skipped.
    if (body.substr(0, opening.size()) != opening) {
        return std::nullopt;
    }
    std::optional<UploadedFile> first;
    // At the top of each round pos stands just past a delimiter and thus never beyond the end of
    // the body, which body.substr needs in order not to throw.
    std::size_t pos = opening.size();
    // At most 64 parts are looked at, which bounds the work for one request.
    for (int parts = 0; parts < 64; ++parts) {
        // After a boundary: "--" ends the form, "\r\n" starts a part.
        if (body.substr(pos, 2) != "\r\n") {
            break;
        }
        pos += 2;
        const std::size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos) {
            break;
        }
        const std::string_view headers = body.substr(pos, headersEnd - pos);
        const std::size_t contentStart = headersEnd + 4;
        const std::size_t contentEnd = body.find(separator, contentStart);
        if (contentEnd == std::string_view::npos) {
            break;
        }
        UploadedFile file;
        file.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        std::size_t lineStart = 0;
        // The last line has no line break inside headers, so lineEnd becomes headers.size() and
        // the step of 2 carries lineStart past the end, which stops the loop.
        while (lineStart <= headers.size()) {
            std::size_t lineEnd = headers.find("\r\n", lineStart);
            if (lineEnd == std::string_view::npos) {
                lineEnd = headers.size();
            }
            const std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
            // 20 is the length of "content-disposition:", so the header name matches in any case.
            if (Lowered(line.substr(0, 20)) == "content-disposition:") {
                file.partName = DispositionValue(line, "name").value_or("");
                // What counts is that filename is present, not that it has text: a part with
                // filename="" is returned at once as well.
                if (const std::optional<std::string> name = DispositionValue(line, "filename")) {
                    file.fileName = *name;
                    return file;
                }
            }
            lineStart = lineEnd + 2;
        }
        if (!first) {
            first = std::move(file);
        }
        pos = contentEnd + separator.size();
    }
    // Still nullopt if the walk stopped before one part was complete.
    return first;
}

}  // namespace tandrel::sim
