#pragma once
// Where nas-sim's own listeners are, so that replies can point at files it serves and a link
// handed back to it can be recognised as its own.

#include <string>
#include <string_view>

namespace tandrel::sim {

struct ServedLinks {
    std::string bindAddress = "127.0.0.1";
    int httpPort = -1;
    int httpsPort = -1;

    // "http://127.0.0.1:PORT" + path; the path alone before the listeners are up.
    std::string Url(const std::string& path) const;
    // The path of a URL that points at one of nas-sim's listeners (loopback host and one of its
    // ports, given explicitly); empty for every other URL.
    std::string OwnPath(std::string_view url) const;
};

}  // namespace tandrel::sim
