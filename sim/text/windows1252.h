#pragma once
// The NAS reads form values in the client's Western code page; accounts are configured in UTF-8.

#include <string>
#include <string_view>

namespace tandrel::sim {

// windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to the C1
// control of the same value, as the Windows conversion does.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace tandrel::sim
