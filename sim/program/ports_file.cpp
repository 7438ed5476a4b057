/*
 * Replaces a file in one step by renaming a finished sibling over it, and removes the sibling if
 * the rename fails.
 */
#include "sim/program/ports_file.h"

#include <unistd.h>

#include <cstdio>

#include "sim/certificates.h"

namespace tandrel::sim {

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    // Kept in the target's directory because rename() cannot cross file systems; the process id
    // separates concurrent writers.
    const std::string temporary = path + ".tmp." + std::to_string(::getpid());
    if (!WriteTextFile(temporary, text, error)) {
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}

}  // namespace tandrel::sim
