/*
 * Reads a file whole into a string, and writes a new file whole or, on failure, removes it again.
 */
#include "updater/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace tandrel::updater {

bool ReadFileBytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    *bytes = text.str();
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, 6 remain for the next
        // round. An interrupted call is repeated, and a result of 0 ends the loop as a failure.
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (close(fd) != 0) ok = false;
    // Reached only after this call created the file, so one that was there before is not removed.
    if (!ok) unlink(path.c_str());
    return ok;
}

}  // namespace tandrel::updater
