/*
 * Maps a UTF-8 file name to ASCII byte by byte, then replaces an unusable result and cuts a long
 * one.
 */
#include "api/transport/upload_name.h"

namespace tandrel {
namespace {

constexpr size_t kMaxLength = 100;

bool Keeps(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

std::string SafeUploadName(std::string_view utf8FileName) {
    std::string name;
    for (size_t i = 0; i < utf8FileName.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8FileName[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already replaced
        name.push_back(Keeps(c) ? static_cast<char>(c) : '_');
    }
    // Also true for an empty name; three Chinese characters become "___" and end here.
    if (name.find_first_not_of("._") == std::string::npos) return "upload.torrent";
    if (name.size() > kMaxLength) {
        // An extension counts up to 16 bytes with its dot: 120 bytes ending in ".torrent" keep the
        // first 92 plus those 8.
        const size_t dot = name.rfind('.');
        const std::string extension =
            dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
        name = name.substr(0, kMaxLength - extension.size()) + extension;
    }
    return name;
}

}  // namespace tandrel
