/*
 * Keeps the updater to one instance per product with named locks in the runtime folder. The
 * constructor derives the lock name, and Acquire() finds the folder and takes the locks. It has to
 * come before SocketPath() and RaiseFirst(), which build on that folder; a start that gets
 * kOtherRunning can then use RaiseFirst() to reach the first one.
 */
#include "ui/skyren/skyren_instance.h"

#include "platform/runtime/named_lock.h"
#include "platform/runtime/runtime_dir.h"
#include "ui/app/instance_channel.h"

namespace tandrel::skyren {
namespace {

constexpr char kSuffix[] = "_Skyren_{B53CEE28-7B17-40A8-8952-81CB8997C836}";
constexpr int kConnectMillis = 2000;

}  // namespace

SkyrenInstance::SkyrenInstance(const std::string& product) : name_(LockName(product)) {}

// Defined here because NamedLock is only forward-declared in the header, and unique_ptr needs the
// full type to delete it.
SkyrenInstance::~SkyrenInstance() = default;

std::string SkyrenInstance::LockName(const std::string& product) {
    // At most 120 + 46 = 166 characters. "My App/1" becomes "My_App_1" plus the suffix.
    std::string name = product.substr(0, 120) + kSuffix;
    for (char& c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                             c == '{' || c == '}';
        if (!allowed) c = '_';
    }
    if (name[0] == '.') name[0] = '_';
    return name;
}

SkyrenInstance::Result SkyrenInstance::Acquire(std::string* error) {
    dir_ = platform::RuntimeDir(error);
    if (dir_.empty()) return Result::kUnusable;
    local_ = std::make_unique<platform::NamedLock>(name_, dir_);
    std::string why;
    if (!local_->TryAcquire(&why)) {
        // A failure without a reason means that another process holds the lock; a reason means the
        // lock could not be used.
        if (why.empty()) return Result::kOtherRunning;
        if (error) *error = why;
        return Result::kUnusable;
    }
    global_ = std::make_unique<platform::NamedLock>("Global_" + name_, dir_);
    // The result is not looked at: the local lock alone decides who is first.
    global_->TryAcquire();
    return Result::kFirst;
}

QString SkyrenInstance::SocketPath() const {
    if (dir_.empty()) return {};
    return QString::fromStdString(dir_ + "/" + name_ + ".sock");
}

bool SkyrenInstance::RaiseFirst() const {
    InstanceClient client;
    return client.Connect(SocketPath(), kConnectMillis) && client.Probe();
}

}  // namespace tandrel::skyren
