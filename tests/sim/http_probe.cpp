/*
 * Sends one HTTP or HTTPS request through libcurl and gathers the result, status, body and content
 * type into a reply. Each request gets its own handle, so no connection, cookie or option carries
 * over to the next. Transport failures are reported in the result and not thrown, which lets tests
 * expect a particular TLS error. The JSON helper is separate, so a test can look at the raw body
 * first.
 */
#include "tests/sim/http_probe.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>
#include <sstream>

namespace tandrel::sim::testing {
namespace {

// libcurl's global set-up once for the whole test program, before any test thread runs.
class CurlEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void TearDown() override { curl_global_cleanup(); }
};

// Registered during static initialisation, so it is in place before the tests run. GoogleTest
// takes ownership and deletes the object.
[[maybe_unused]] ::testing::Environment* const kCurlEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

// libcurl may call this several times for one body, hence the append. Returning anything but the
// full byte count would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

struct CurlFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

ProbeReply Fetch(const ProbeRequest& request) {
    ProbeReply reply;
    std::unique_ptr<CURL, CurlFree> handle(curl_easy_init());
    // libcurl keeps a pointer to the list and does not copy it, so the owner lives out here and
    // not in the block that fills it.
    std::unique_ptr<curl_slist, SlistFree> headers;
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (request.postBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size is given because the body may hold NUL bytes, where libcurl would otherwise
        // stop measuring. The data is not copied and must stay alive until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.postBody->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.postBody->data());
        if (!request.contentType.empty()) {
            const std::string header = "Content-Type: " + request.contentType;
            headers.reset(curl_slist_append(nullptr, header.c_str()));
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        }
    }
    if (!request.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
        // Clears the default certificate directory, which could otherwise add trust beyond the
        // given file.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    if (!request.pin.empty()) {
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, request.pin.c_str());
    }
    // The value 2 asks for the certificate to match the host name. A pin is checked even when both
    // of these are off.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, request.verifyPeer ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, request.verifyPeer ? 2L : 0L);
    if (request.timeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    }
    reply.result = curl_easy_perform(curl);
    // The status stays 0 when no response arrived, as after a failed handshake.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    const char* type = nullptr;
    // The pointer is null when the header is absent and belongs to the handle, so the text is
    // copied.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
        reply.contentType = type;
    }
    return reply;
}

Json::Value ParseJson(const std::string& body) {
    Json::CharReaderBuilder builder;
    Json::Value value;
    std::string errors;
    std::istringstream in(body);
    if (!Json::parseFromStream(builder, in, &value, &errors)) {
        return Json::Value();
    }
    return value;
}

}  // namespace tandrel::sim::testing
