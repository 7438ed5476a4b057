#include "api/transport/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "api/transport/peer_certificate.h"

namespace tandrel {
namespace {

// libcurl has loaded the system's authorities into the context's store by now; the NAS's file
// goes into the same store, so a chain to either verifies.
CURLcode PrepareContext(CURL*, void* sslContext, void* user) {
    auto* setup = static_cast<TlsContextSetup*>(user);
    if (setup->capture) CapturePeerCertificate(sslContext, setup->capture);
    if (setup->addedAuthorities.empty()) return CURLE_OK;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // A failed load leaves its reasons on this thread's error queue, where libcurl would take
    // them for its own.
    ERR_set_mark();
    const bool loaded =
        store != nullptr && X509_STORE_load_file(store, setup->addedAuthorities.c_str()) == 1;
    ERR_pop_to_mark();
    return loaded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

void InstallTlsContext(CURL* handle, const AuthorityStore& system, TlsContextSetup* setup) {
    if (!system.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO,
                         system.bundle.empty() ? nullptr : system.bundle.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH,
                         system.folder.empty() ? nullptr : system.folder.c_str());
    }
    if (!setup->addedAuthorities.empty()) {
        // A store that holds one NAS's authorities is never cached for another transfer.
        curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &PrepareContext);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, setup);
}

}  // namespace tandrel
