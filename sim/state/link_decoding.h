#pragma once
// The links download-add takes: HTTP, HTTPS and FTP, and the wrapped forms of some download
// tools (thunder://, flashget://, qqdl://), which carry an HTTP or FTP link in base64.

#include <optional>
#include <string>
#include <string_view>

namespace tandrel::sim {

// The plain link a line stands for; nullopt for anything else (other schemes, a wrapped link
// whose content is not an HTTP or FTP link, more than 4096 bytes).
std::optional<std::string> ResolveDownloadLink(std::string_view line);

}  // namespace tandrel::sim
