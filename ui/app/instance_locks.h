#pragma once
// The two single-instance locks of tandrel, named after the original's mutexes, and the place of
// the instance socket next to them. The lock names cannot hold the "Global\" prefix of the
// original (a "\" is not allowed in a lock name): the second lock is "Global_" and the name.

#include <QString>
#include <memory>
#include <string>

namespace tandrel {
namespace platform {
class NamedLock;
}

class InstanceLocks {
  public:
    static constexpr char kLocalName[] = "Tandrel_{14E6B8C5-7EBB-46B2-BB0B-74443747E2F1}";
    static constexpr char kGlobalName[] = "Global_Tandrel_{14E6B8C5-7EBB-46B2-BB0B-74443747E2F1}";

    enum class Result {
        kFirst,         // this process now holds the local lock
        kOtherRunning,  // another live tandrel holds it
        kUnusable,      // the runtime folder or the lock file cannot be used (see error)
    };

    InstanceLocks();
    ~InstanceLocks();  // releases both

    Result AcquireLocal(std::string* error = nullptr);
    bool AcquireGlobal(std::string* error = nullptr);
    void Release();

    // The instance socket: "<runtime folder>/Tandrel_{...}.sock"; empty when the folder is
    // unusable.
    QString SocketPath() const;

  private:
    std::string dir_;
    std::unique_ptr<platform::NamedLock> local_;
    std::unique_ptr<platform::NamedLock> global_;
};

}  // namespace tandrel
