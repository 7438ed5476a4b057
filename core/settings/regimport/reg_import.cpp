/*
 * Brings a registry export into the settings store, all of it or nothing. The bytes are parsed and
 * single values tested against their rules before the store is touched. What passes is written in
 * one transaction, which ends by loading the NAS entries the file touched, because a merge can
 * leave an entry incomplete although each value is fine. Errors carry a line of the file, or 0 for
 * the file as a whole.
 */
#include "core/settings/regimport/reg_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/settings/nas_entry.h"
#include "core/settings/registry_layout.h"
#include "core/settings/value_rules.h"
#include "core/text/text_codec.h"
#include "platform/registry/key_names.h"

namespace tandrel::regimport {

using platform::RegStatus;

namespace {

// Exports of the program's key are a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, file.get())) > 0) {
        bytes.append(buf, got);
        // Tested after each piece, so reading stops at most one buffer past the limit. A file of
        // exactly the limit is accepted.
        if (bytes.size() > kMaxFileBytes) {
            error = path + " is too large for a registry export of this program";
            return false;
        }
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(file.get())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool SameKey(std::u16string_view a, std::u16string_view b) {
    return platform::FoldKey(a) == platform::FoldKey(b);
}

// The NAS slot a key of the file is, or -1 for another key.
int NasSlotOf(std::u16string_view path) {
    // Only the slot key itself matches; a key below it gives -1. The path must be built the same
    // way as SlotKey in nas_entry.cpp.
    for (int slot = 0; slot < kMaxNasEntries; ++slot) {
        std::u16string key(reg_layout::kRootKey);
        key += u'\\';
        key += static_cast<char16_t>(u'0' + slot);
        if (SameKey(path, key)) return slot;
    }
    return -1;
}

// Values the program reads that break their rule, by line: such a value would make a setting,
// or a whole saved NAS, unreadable at the next start.
std::vector<RegFileMessage> ValueProblems(const RegFile& file) {
    std::vector<RegFileMessage> problems;
    for (const RegFileKey& key : file.keys) {
        const bool root = SameKey(key.path, reg_layout::kRootKey);
        const bool nas = NasSlotOf(key.path) >= 0;
        // Other keys below the root go unchecked here but are still imported.
        if (!root && !nas) continue;
        for (const RegFileValue& value : key.values) {
            std::string problem = nas ? NasValueProblem(value.name, value.value)
                                      : SettingValueProblem(value.name, value.value);
            if (!problem.empty()) problems.push_back({value.line, std::move(problem)});
        }
    }
    return problems;
}

// After the file is written (inside its transaction): a NAS entry the file touched that the
// program could not read, such as one merged from an export that lacks "Port".
RegStatus CheckImportedEntries(platform::RegistryStore& store, const RegFile& file,
                               std::vector<RegFileMessage>& problems) {
    for (const RegFileKey& key : file.keys) {
        const int slot = NasSlotOf(key.path);
        if (slot < 0) continue;
        NasEntry entry;
        std::string problem;
        // Default credentials are enough, because a password that cannot be recovered still loads
        // as kOk. LoadNasEntry runs its own Transact inside the import's, so the store has to
        // allow nesting and show the values just written.
        const NasStatus status = LoadNasEntry(store, slot, CredentialSettings{}, entry, &problem);
        if (status == NasStatus::kStoreBusy) return RegStatus::kBusy;
        if (status == NasStatus::kStoreError) return RegStatus::kIoError;
        if (status == NasStatus::kUnreadable) {
            problems.push_back({key.line, "the saved NAS [" + ToUtf8(key.path) +
                                              "] would be unusable: " + problem});
        }
    }
    return problems.empty() ? RegStatus::kOk : RegStatus::kInvalidArgument;
}

}  // namespace

ImportResult ImportRegBytes(std::string_view bytes, platform::RegistryStore& store,
                            ImportMode mode) {
    ImportResult result;
    try {
        RegFile file = ParseRegFile(bytes, reg_layout::kRootKey);
        result.skipped = std::move(file.skipped);
        if (!file.errors.empty()) {
            result.errors = std::move(file.errors);
            return result;
        }
        result.errors = ValueProblems(file);
        if (!result.errors.empty()) return result;
        int failedLine = 0;
        std::vector<RegFileMessage> entryProblems;
        RegStatus status = store.Transact([&] {
            // Reset inside the body, so the counts stay right should it run more than once.
            result.keys = 0;
            result.values = 0;
            // Without this step the file is merged, and stored values it does not name stay.
            // Clearing inside the transaction means a later failure also undoes the deletion.
            if (mode == ImportMode::kReplace) {
                RegStatus cleared = store.DeleteTree(reg_layout::kRootKey);
                if (cleared != RegStatus::kOk && cleared != RegStatus::kNotFound) return cleared;
            }
            for (const RegFileKey& key : file.keys) {
                // Set before each store call so that a refusal names its line. It is still 0 when
                // clearing the root key fails.
                failedLine = key.line;
                RegStatus s = store.CreateKey(key.path);
                if (s != RegStatus::kOk) return s;
                ++result.keys;
                for (const RegFileValue& value : key.values) {
                    failedLine = value.line;
                    s = store.SetValue(key.path, value.name, value.value);
                    if (s != RegStatus::kOk) return s;
                    ++result.values;
                }
            }
            return CheckImportedEntries(store, file, entryProblems);
        });
        // Tested before the status: these problems also make it kInvalidArgument, which would
        // otherwise be reported as a refusal by the store.
        if (!entryProblems.empty()) {
            result.keys = result.values = 0;
            result.errors = std::move(entryProblems);
            return result;
        }
        if (status != RegStatus::kOk) {
            result.keys = result.values = 0;
            result.errors.push_back({failedLine, std::string("the settings store refused it (") +
                                                     platform::StatusText(status) +
                                                     "); nothing was imported"});
            return result;
        }
        result.ok = true;
    } catch (...) {
        // Starts from a fresh result, so counts from an unfinished run are not reported.
        result = ImportResult{};
        result.errors.push_back({0, "out of memory; nothing was imported"});
    }
    return result;
}

ImportResult ImportRegFile(const std::string& path, platform::RegistryStore& store,
                           ImportMode mode) {
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        ImportResult result;
        result.errors.push_back({0, error});
        return result;
    }
    return ImportRegBytes(bytes, store, mode);
}

}  // namespace tandrel::regimport
