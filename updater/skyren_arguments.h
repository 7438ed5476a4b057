#pragma once
// The updater's command line: "-name <product> -ver <version> [-active]". A flag is a word after
// "-" or "/" that matches exactly, in lower case; it takes the next plain argument. Anything else
// is ignored.

#include <string>
#include <vector>

namespace tandrel::updater {

struct SkyrenArguments {
    std::string name;
    std::string version;
    bool active = false;
    // Without a product name or a version the updater exits at once, showing nothing.
    bool complete() const { return !name.empty() && !version.empty(); }
};

// Arguments after the program's name.
SkyrenArguments ParseSkyrenArguments(const std::vector<std::string>& args);

}  // namespace tandrel::updater
