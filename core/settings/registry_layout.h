#pragma once
// Where the program's settings live in the registry, and their value names.

#include <cstddef>
#include <string_view>

namespace tandrel::reg_layout {

inline constexpr std::u16string_view kRootKey = u"Software\\VELMORA\\Tandrel";

inline constexpr std::u16string_view kAppSizeX = u"App_Size_X";
inline constexpr std::u16string_view kAppSizeY = u"App_Size_Y";
inline constexpr std::u16string_view kAppMax = u"App_MAX";
inline constexpr std::u16string_view kEnableAssociation = u"Enable_TAssociation";
inline constexpr std::u16string_view kDoubleClickNas = u"DBClick_NAS";
inline constexpr std::u16string_view kLanguage = u"Lang";
// The DNS suffix under which Cloud IDs are published (read on its own, like "Lang").
inline constexpr std::u16string_view kCloudNameDomain = u"Cloud_Name_Domain";
// 1: closing the window leaves tandrel running in the tray (read on its own, like "Lang").
inline constexpr std::u16string_view kKeepInTray = u"Keep_In_Tray";

// Values of a saved NAS entry, subkey "0", "1" or "2".
inline constexpr std::u16string_view kHost = u"Host";
inline constexpr std::u16string_view kAccount = u"ID";
inline constexpr std::u16string_view kPassword = u"PW";
inline constexpr std::u16string_view kPort = u"Port";
inline constexpr std::u16string_view kHttps = u"Https";
// Optional: the pinned certificate key the user trusted, "sha256//" and its base64 digest.
inline constexpr std::u16string_view kPin = u"Pin";

// Text values were read into buffers of 260 units with the terminator: a longer value is a
// value that cannot be read.
inline constexpr std::size_t kMaxTextUnits = 259;

}  // namespace tandrel::reg_layout
