#include "api/transport/http_library.h"

#include <curl/curl.h>

#include <mutex>

namespace tandrel {
namespace {
std::once_flag g_initOnce;  // the library's own global state is the thing guarded here
}

void EnsureHttpLibrary() {
    std::call_once(g_initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpLibraryScope::HttpLibraryScope() {
    EnsureHttpLibrary();
}

HttpLibraryScope::~HttpLibraryScope() {
    curl_global_cleanup();
}

}  // namespace tandrel
