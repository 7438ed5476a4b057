/*
 * Tells a first start from a later one with two named locks in the runtime folder. AcquireLocal
 * must come first, since it finds the folder that the global lock and the socket path need; until
 * then AcquireGlobal fails and SocketPath is empty.
 */
#include "ui/app/instance_locks.h"

#include "platform/runtime/named_lock.h"
#include "platform/runtime/runtime_dir.h"

namespace tandrel {

InstanceLocks::InstanceLocks() = default;

InstanceLocks::~InstanceLocks() {
    Release();
}

InstanceLocks::Result InstanceLocks::AcquireLocal(std::string* error) {
    if (dir_.empty()) {
        dir_ = platform::RuntimeDir(error);
        if (dir_.empty()) return Result::kUnusable;
    }
    if (!local_) local_ = std::make_unique<platform::NamedLock>(kLocalName, dir_);
    std::string why;
    if (local_->TryAcquire(&why)) return Result::kFirst;
    // A reason means the lock itself could not be used; a failure without one is reported as
    // another instance holding it.
    if (!why.empty()) {
        if (error) *error = why;
        return Result::kUnusable;
    }
    return Result::kOtherRunning;
}

bool InstanceLocks::AcquireGlobal(std::string* error) {
    if (dir_.empty()) return false;
    if (!global_) global_ = std::make_unique<platform::NamedLock>(kGlobalName, dir_);
    return global_->TryAcquire(error);
}

void InstanceLocks::Release() {
    // Reverse order of acquiring: the local lock, which decides who is first, goes last.
    if (global_) global_->Release();
    if (local_) local_->Release();
}

QString InstanceLocks::SocketPath() const {
    if (dir_.empty()) return {};
    return QString::fromStdString(dir_ + "/" + kLocalName + ".sock");
}

}  // namespace tandrel
