#pragma once
// The application's own settings: window geometry, association flag, double-click NAS, language,
// user-interface font and the cloud-name domain.

#include <string>
#include <string_view>

#include "platform/registry/registry_store.h"

namespace tandrel {

// The domain a Cloud ID is looked up under when "Cloud_Name_Domain" holds none: a reserved name
// that no name service answers, so nothing is sent anywhere until the domain is configured.
inline constexpr std::u16string_view kDefaultCloudNameDomain = u"cloud.velmora.invalid";

struct AppSettings {
    int fontSize = 10;        // points; not stored
    std::u16string fontFace;  // empty: the desktop's UI font (the original face is not on Linux)
    int windowLeft = -1;      // (-1, -1) centres the window; not stored
    int windowTop = -1;
    std::u16string language;  // "Lang"; empty for the default
    int windowWidth = -1;     // (-1, -1) is the main frame's default size
    int windowHeight = -1;
    bool maximized = false;
    bool minimized = false;  // not stored
    bool associationEnabled = true;
    std::u16string doubleClickNas;  // host of the NAS that takes double-clicked torrents
    // "Cloud_Name_Domain": a Cloud ID "mynas" is the host "mynas." + this domain.
    std::u16string cloudNameDomain{kDefaultCloudNameDomain};
    // "Keep_In_Tray": closing the window leaves the program running in the tray.
    bool keepInTray = false;
};

// Reads the settings. "App_Size_X", "App_Size_Y", "App_MAX", "Enable_TAssociation",
// "DBClick_NAS" are taken in this order only while every one before could be read; the size
// only when both dimensions were read. "Lang" and "Cloud_Name_Domain" are read on their own (an
// empty domain is no domain). A missing root key, or no store at all (null), gives the defaults.
AppSettings LoadAppSettings(const platform::RegistryStore* store);

// Writes the settings at exit, in one transaction: the size unless the window is minimized
// (the size stored before stays), then "App_MAX", "Enable_TAssociation" and "DBClick_NAS".
// "Lang" and "Cloud_Name_Domain" are not written here.
platform::RegStatus SaveAppSettings(platform::RegistryStore& store, const AppSettings& settings);

// Takes a new double-click NAS in memory and writes "DBClick_NAS" at once. With no store (null)
// only the memory changes. kInvalidArgument for a host longer than 259 units.
platform::RegStatus SetDoubleClickNas(platform::RegistryStore* store, AppSettings& settings,
                                      std::u16string_view host);

// Takes a new cloud-name domain in memory and writes "Cloud_Name_Domain" at once; an empty one
// stands for the default and removes the stored value. With no store (null) only the memory
// changes. kInvalidArgument for a domain longer than 259 units.
platform::RegStatus SetCloudNameDomain(platform::RegistryStore* store, AppSettings& settings,
                                       std::u16string_view domain);

// Takes the tray choice in memory and writes "Keep_In_Tray" at once. With no store (null) only
// the memory changes.
platform::RegStatus SetKeepInTray(platform::RegistryStore* store, AppSettings& settings, bool keep);

// Creates the root key when it is missing (start-up).
// Writes "Lang" (the code as given, upper case; empty for the desktop's language) and keeps it
// in `settings`; the texts change at the next start.
platform::RegStatus SetLanguageSetting(platform::RegistryStore* store, AppSettings& settings,
                                       std::u16string_view code);

platform::RegStatus EnsureRootKey(platform::RegistryStore& store);

}  // namespace tandrel
