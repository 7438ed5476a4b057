#pragma once
// One updater per product: a lock named after the product in the runtime folder, and a local
// socket next to it through which a second start brings the first one's window forward.

#include <memory>
#include <string>

#include <QString>

namespace tandrel {
class InstanceServer;
namespace platform {
class NamedLock;
}
}  // namespace tandrel

namespace tandrel::skyren {

class SkyrenInstance {
  public:
    enum class Result { kFirst, kOtherRunning, kUnusable };

    explicit SkyrenInstance(const std::string& product);
    ~SkyrenInstance();

    // "<product>_Skyren_{B53CEE28-7B17-40A8-8952-81CB8997C836}", with characters a lock name
    // cannot hold written as "_".
    static std::string LockName(const std::string& product);

    // Takes both locks (the second with the "Global_" prefix).
    Result Acquire(std::string* error = nullptr);
    QString SocketPath() const;
    // The second start: asks the first to come forward.
    bool RaiseFirst() const;

  private:
    std::string name_;
    std::string dir_;
    std::unique_ptr<platform::NamedLock> local_;
    std::unique_ptr<platform::NamedLock> global_;
};

}  // namespace tandrel::skyren
