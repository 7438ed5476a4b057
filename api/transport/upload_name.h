#pragma once
// The name a .torrent file is announced under in an upload.

#include <string>
#include <string_view>

namespace tandrel {

// An ASCII-only form of a file name that survives any code page on the NAS: letters, digits,
// '.', '-' and '_' stay, every other character (each UTF-8 sequence counted once) becomes '_'.
// At most 100 bytes, keeping the extension; "upload.torrent" when nothing usable is left.
std::string SafeUploadName(std::string_view utf8FileName);

}  // namespace tandrel
