#pragma once
// The SHA-256 and size of a file's bytes, as the manifest gives them for an installer.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandrel::updater {

// Lower-case hex SHA-256 of `bytes`.
std::string Sha256Hex(std::string_view bytes);

// Lower-case hex SHA-256 and size of what `fd` reads from its current offset to the end; false
// when a read fails. Reads at most `limit` + 1 bytes when `limit` is not negative, so a file
// longer than expected is told apart without reading all of it (`size` is then `limit` + 1).
bool DigestFd(int fd, std::string* sha256, std::int64_t* size, std::int64_t limit = -1);

}  // namespace tandrel::updater
