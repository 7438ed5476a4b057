#pragma once
// The folder on this computer where .torrent files were last chosen: the file chooser opens
// there next time ("Torrent_Folder" under the program's root key).

#include <string>

#include "platform/registry/registry_store.h"

namespace tandrel {

inline constexpr std::u16string_view kTorrentFolderValue = u"Torrent_Folder";

// Empty when nothing was stored or there is no store.
std::u16string LoadTorrentFolder(const platform::RegistryStore* store);
// kInvalidArgument for a folder longer than the store's texts may be.
platform::RegStatus SaveTorrentFolder(platform::RegistryStore* store, std::u16string_view folder);

}  // namespace tandrel
