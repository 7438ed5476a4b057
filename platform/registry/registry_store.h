#pragma once
// The current user's registry: keys with "\"-separated paths below one root, names compared
// without regard to case, typed values, subkeys enumerated in the registry's order. One SQLite
// file; any number of processes and threads may use it at once.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_types.h"

namespace tandrel::platform {

class RegistryStore;

struct RegistryOpenResult {
    std::unique_ptr<RegistryStore> store;  // null only when no store could be opened at all
    // Set when the file found at the path was damaged or not ours: it was renamed to
    // `movedAsidePath` and `store` is a new, empty one.
    bool movedAside = false;
    std::string movedAsidePath;
    // For the user: why the store is missing, or what happened to the old file. Empty when
    // the file simply opened.
    std::string message;
};

class RegistryStore {
  public:
    struct Options {
        // How long a call waits for other processes' transactions before it gives up with kBusy.
        std::chrono::milliseconds busyTimeout{10000};
    };

    // Opens the store at `path` (see ResolveRegistryPath), creating it when missing. A damaged
    // or foreign file is never written to: it is moved aside and a new store is started.
    static RegistryOpenResult Open(const std::string& path, const Options& options);
    static RegistryOpenResult Open(const std::string& path) { return Open(path, Options{}); }

    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& path() const { return path_; }

    // Keys. A path names a key below the root ("Software\VELMORA\Tandrel"); "" is the root.
    // kOk when the key exists, kNotFound when it does not.
    RegStatus OpenKey(std::u16string_view keyPath) const;
    // Creates the key and any missing parents; `created` tells whether it was new.
    RegStatus CreateKey(std::u16string_view keyPath, bool* created = nullptr);
    // Deletes the key with all its subkeys and values. kNotFound when it does not exist.
    RegStatus DeleteTree(std::u16string_view keyPath);
    // The name of the subkey at `index` in the registry's order (upper-cased names compared
    // by code unit); kNoMoreItems past the last one.
    RegStatus EnumSubKey(std::u16string_view keyPath, std::uint32_t index,
                         std::u16string& name) const;
    RegStatus SubKeys(std::u16string_view keyPath, std::vector<std::u16string>& names) const;

    // Values. "" is the key's default value. Writing needs an existing key (kNotFound otherwise);
    // a value written again keeps the spelling of its name.
    RegStatus GetValue(std::u16string_view keyPath, std::u16string_view name,
                       RegValue& value) const;
    RegStatus SetValue(std::u16string_view keyPath, std::u16string_view name,
                       const RegValue& value);
    RegStatus DeleteValue(std::u16string_view keyPath, std::u16string_view name);
    // All values of the key in the order they were first written.
    RegStatus Values(std::u16string_view keyPath, std::vector<RegNamedValue>& values) const;

    // REG_SZ: the exact UTF-16 code units, any of them (zero and lone surrogates included).
    RegStatus GetString(std::u16string_view keyPath, std::u16string_view name,
                        std::u16string& text) const;
    RegStatus SetString(std::u16string_view keyPath, std::u16string_view name,
                        std::u16string_view text);
    RegStatus GetDword(std::u16string_view keyPath, std::u16string_view name,
                       std::uint32_t& value) const;
    RegStatus SetDword(std::u16string_view keyPath, std::u16string_view name, std::uint32_t value);

    // Runs `body` as one transaction: other processes see all of its changes or none, and
    // nothing else writes in between. Any result but kOk from `body` undoes its changes and is
    // returned. Calls may nest (the inner one becomes a savepoint). `body` must use this store
    // object, and on this thread.
    RegStatus Transact(const std::function<RegStatus()>& body);

    // Runs SQLite's integrity check; kDamaged when it finds anything.
    RegStatus CheckIntegrity() const;

  private:
    RegistryStore(std::string path, sqlite3* db);

    template <typename Fn>
    RegStatus Read(Fn&& fn) const;
    template <typename Fn>
    RegStatus Write(Fn&& fn);

    RegStatus Begin(bool write) const;
    RegStatus End(bool commit) const;

    RegStatus FindKey(std::u16string_view keyPath, std::int64_t& id) const;
    RegStatus FindChild(std::int64_t parent, std::u16string_view name, std::int64_t& id) const;
    RegStatus FindValue(std::int64_t key, std::u16string_view name, RegValue& value) const;
    RegStatus Status(int rc) const;

    std::string path_;
    sqlite3* db_;
    mutable std::recursive_mutex mutex_;
    mutable int depth_ = 0;  // open transactions and savepoints of this connection
};

}  // namespace tandrel::platform
