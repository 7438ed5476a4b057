#pragma once
// The read sockets client threads are blocked on, so shutting down can wake them all.

#include <mutex>
#include <set>

namespace tandrel::service {

class ActiveSockets {
  public:
    // False when shutting down already (the caller closes `fd` and ends).
    bool Add(int fd);
    void Remove(int fd);
    void ShutdownAll();

  private:
    std::mutex mutex_;
    std::set<int> fds_;
    bool closing_ = false;
};

}  // namespace tandrel::service
