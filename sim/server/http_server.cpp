/*
 * Chooses between the library's TLS and plain server classes and hands back an object that is set
 * up but not yet listening.
 */
#include "sim/server/http_server.h"

#include <httplib.h>

#include "sim/tls/tls_identity.h"

namespace tandrel::sim {

std::unique_ptr<httplib::Server> MakeHttpServer(const TlsIdentity* tls, std::string* error) {
    std::unique_ptr<httplib::Server> server;
    if (tls != nullptr) {
        // A false from Configure leaves the server without a TLS context, which is_valid() reports
        // below.
        server = std::make_unique<httplib::SSLServer>(
            [tls](SSL_CTX& context) { return tls->Configure(context); });
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        *error = "the TLS context could not be set up";
        return nullptr;
    }
    return server;
}

}  // namespace tandrel::sim
