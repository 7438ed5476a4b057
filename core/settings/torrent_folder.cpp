/*
 * Loads and saves a single text value under the program's root key; a null store reads as no
 * folder and accepts a save without doing anything.
 */
#include "core/settings/torrent_folder.h"

#include "core/settings/registry_layout.h"

namespace tandrel {

std::u16string LoadTorrentFolder(const platform::RegistryStore* store) {
    std::u16string folder;
    if (!store) return folder;
    if (store->GetString(reg_layout::kRootKey, kTorrentFolderValue, folder) !=
        platform::RegStatus::kOk) {
        // Makes every failed read return an empty text, whatever the call left in it.
        folder.clear();
    }
    return folder;
}

platform::RegStatus SaveTorrentFolder(platform::RegistryStore* store, std::u16string_view folder) {
    if (!store) return platform::RegStatus::kOk;
    if (folder.size() > reg_layout::kMaxTextUnits) return platform::RegStatus::kInvalidArgument;
    const platform::RegStatus key = store->CreateKey(reg_layout::kRootKey);
    if (key != platform::RegStatus::kOk) return key;
    return store->SetString(reg_layout::kRootKey, kTorrentFolderValue, folder);
}

}  // namespace tandrel
