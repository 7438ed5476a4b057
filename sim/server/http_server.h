#pragma once
// An HTTP server object of the library the simulators serve with: HTTPS with a TLS identity,
// plain HTTP without one.

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace tandrel::sim {

class TlsIdentity;

// `tls` null: plain HTTP; else HTTPS with it (it must outlive the server). Null with `error` set
// when the TLS context cannot be set up.
std::unique_ptr<httplib::Server> MakeHttpServer(const TlsIdentity* tls, std::string* error);

}  // namespace tandrel::sim
