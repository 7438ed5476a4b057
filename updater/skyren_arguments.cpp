/*
 * Reads the command line in one pass, with `pending` pointing at the field that the next plain
 * argument fills.
 */
#include "updater/skyren_arguments.h"

namespace tandrel::updater {

SkyrenArguments ParseSkyrenArguments(const std::vector<std::string>& args) {
    SkyrenArguments parsed;
    std::string* pending = nullptr;  // the value the last flag waits for
    for (const std::string& arg : args) {
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
            const std::string flag = arg.substr(1);
            // A new flag drops one still waiting: "-name -ver 1.2" leaves the name empty and the
            // version "1.2".
            pending = nullptr;
            if (flag == "name") {
                pending = &parsed.name;
            } else if (flag == "ver") {
                pending = &parsed.version;
            } else if (flag == "active") {
                parsed.active = true;
            }
            continue;
        }
        if (pending) {
            *pending = arg;
            pending = nullptr;
        }
    }
    return parsed;
}

}  // namespace tandrel::updater
