#pragma once
// Named locks: the single-instance "mutexes" of the programs. A lock is a file in the runtime
// folder held with flock(): it exists while a live holder keeps it, and a holder that crashes
// releases it with its last descriptor. Lock files are never removed (removing one would let two
// holders lock two different files of the same name).

#include <string>
#include <string_view>

namespace tandrel::platform {

class NamedLock {
  public:
    // `dir` empty: the runtime folder (RuntimeDir()). The lock file is "<dir>/<name>.lock".
    explicit NamedLock(std::string name, std::string dir = {});
    ~NamedLock();  // releases
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // True when this object holds the lock afterwards (also when it already did). False when
    // another holder has it, or with `error` set when the lock file cannot be used.
    bool TryAcquire(std::string* error = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

    const std::string& name() const { return name_; }

    // Whether the lock is held by a holder that a new TryAcquire would collide with: another
    // process, or another NamedLock object in this one. False when the lock file is missing.
    static bool IsHeldByOther(const std::string& name, const std::string& dir = {});

    // Letters, digits and "-_.{}", 1..200 characters, not starting with '.'.
    static bool IsValidName(std::string_view name);

  private:
    std::string name_;
    std::string dir_;
    int fd_ = -1;
};

}  // namespace tandrel::platform
