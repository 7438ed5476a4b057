/*
 * Turns a registry export into writes on the settings store. The bytes are parsed completely
 * before the store is touched, and a parse error ends the import there, so only a fully readable
 * export reaches the transaction. Inside it the old tree is deleted if the mode asks for that,
 * then keys and values are written in the order of the parsed lists, and the first refused call
 * ends the work with its status. An exception while parsing or writing also comes back as an
 * ImportResult.
 */
#include "core/settings/regimport/reg_import.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/settings/registry_layout.h"

namespace tandrel::regimport {

using platform::RegStatus;

namespace {

// Exports of the program's key are a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

struct FileCloser {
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
        // Checked after each block, so at most one 64 KiB block beyond the limit is read, whatever
        // the size of the file.
        if (bytes.size() > kMaxFileBytes) {
            error = path + " is too large for a registry export of this program";
            return false;
        }
    }
    // fread returns 0 both at the end of the file and on an error; without ferror a file cut short
    // would be parsed as if complete.
    if (std::ferror(file.get())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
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
        int failedLine = 0;
        RegStatus status = store.Transact([&] {
            result.keys = 0;
            result.values = 0;
            if (mode == ImportMode::kReplace) {
                RegStatus cleared = store.DeleteTree(reg_layout::kRootKey);
                // A store without the program's key is already empty, so kNotFound counts as a
                // successful delete.
                if (cleared != RegStatus::kOk && cleared != RegStatus::kNotFound) return cleared;
            }
            for (const RegFileKey& key : file.keys) {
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
            return RegStatus::kOk;
        });
        if (status != RegStatus::kOk) {
            result.keys = result.values = 0;
            result.errors.push_back({failedLine, std::string("the settings store refused it (") +
                                                     platform::StatusText(status) +
                                                     "); nothing was imported"});
            return result;
        }
        result.ok = true;
    } catch (...) {
        // Starts again from a blank result, so counts gathered before the exception do not
        // contradict the message.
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
