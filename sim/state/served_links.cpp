/*
 * Builds links to the simulator's HTTP listener, and takes a URL apart to see whether it names one
 * of its own listeners, giving back just the path if so.
 */
#include "sim/state/served_links.h"

#include "sim/state/text_fields.h"

namespace tandrel::sim {

std::string ServedLinks::Url(const std::string& path) const {
    if (httpPort <= 0) {
        return path;
    }
    const bool v6 = bindAddress.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + bindAddress + "]" : bindAddress;
    return "http://" + host + ":" + std::to_string(httpPort) + path;
}

std::string ServedLinks::OwnPath(std::string_view url) const {
    int port = -1;
    if (url.rfind("http://", 0) == 0) {
        url.remove_prefix(7);
        port = httpPort;
    } else if (url.rfind("https://", 0) == 0) {
        url.remove_prefix(8);
        port = httpsPort;
    } else {
        return "";
    }
    const std::size_t slash = url.find('/');
    if (slash == std::string_view::npos || port <= 0) {
        return "";
    }
    const std::string_view authority = url.substr(0, slash);
    // The last colon is the one before the port, so the colons inside "[::1]:8080" stay with the
    // host.
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos || authority.find('@') != std::string_view::npos) {
        return "";
    }
    const std::string_view host = authority.substr(0, colon);
    const std::optional<long long> given = ReadIntText(authority.substr(colon + 1));
    const bool loopbackHost = host == "127.0.0.1" || host == "localhost" || host == "[::1]" ||
                              host == bindAddress || host == "[" + bindAddress + "]";
    if (!loopbackHost || !given || *given != port) {
        return "";
    }
    const std::string_view rest = url.substr(slash);
    // Without a query or fragment the search gives npos, and substr then keeps the whole path.
    return std::string(rest.substr(0, rest.find_first_of("?#")));
}

}  // namespace tandrel::sim
