#pragma once
// Moving over from Windows: a registry export of the program's key written into the store.

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/regimport/reg_file_parser.h"
#include "platform/registry/registry_store.h"

namespace tandrel::regimport {

enum class ImportMode {
    kMerge,    // like importing with the registry editor: values are added or replaced
    kReplace,  // the program's key is emptied first, so the store holds exactly the file
};

struct ImportResult {
    bool ok = false;                      // true: everything was written; false: nothing was
    std::vector<RegFileMessage> errors;   // by line; line 0 for the file or the store
    std::vector<RegFileMessage> skipped;  // keys of other programs, left out (not errors)
    int keys = 0;                         // keys and values written
    int values = 0;
};

// Imports the .reg file at `path` (an export of HKEY_CURRENT_USER\Software\VELMORA\Tandrel or
// of a key above it) into `store`, in one transaction: any error leaves the store as it was.
ImportResult ImportRegFile(const std::string& path, platform::RegistryStore& store,
                           ImportMode mode = ImportMode::kMerge);

// The same for the file's bytes.
ImportResult ImportRegBytes(std::string_view bytes, platform::RegistryStore& store,
                            ImportMode mode = ImportMode::kMerge);

}  // namespace tandrel::regimport
