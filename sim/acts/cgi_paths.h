#pragma once
// The CGI scripts of the NAS's web API.

namespace tandrel::sim::cgi {

inline constexpr const char* kLogin = "/portal/apis/login.cgi";
inline constexpr const char* kAppManager = "/portal/apis/bazaro/appman.cgi";
inline constexpr const char* kPrivilege = "/portal/apis/bazaro/privilege.cgi";
inline constexpr const char* kFileExplorer = "/portal/apis/fileExplorer/fileExplorer.cgi";
inline constexpr const char* kDownloads = "/apps/haulbay/btdlm.cgi";
inline constexpr const char* kSearch = "/apps/haulbay/btsearch.cgi";
inline constexpr const char* kUpload = "/apps/haulbay/upload.cgi";

// The package and application name the session checks ask about.
inline constexpr const char* kAppName = "haulbay";

}  // namespace tandrel::sim::cgi
