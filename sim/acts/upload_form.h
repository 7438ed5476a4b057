#pragma once
// The file part of a multipart/form-data upload, found without trusting the body: the boundary
// comes from the content type, and a part that is not closed is no part.

#include <optional>
#include <string>
#include <string_view>

namespace tandrel::sim {

struct UploadedFile {
    std::string partName;
    std::string fileName;  // as sent, may be empty
    std::string content;
};

// The first part that carries a file name (or, without one, the first part). nullopt when the
// content type is no multipart form, the boundary is missing or malformed (1 to 70 characters),
// or no part is complete.
std::optional<UploadedFile> FindUploadedFile(std::string_view contentType, std::string_view body);

}  // namespace tandrel::sim
