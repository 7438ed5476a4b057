#pragma once
// A value that a request thread writes and the UI thread reads, behind its own lock. Readers see
// it either before or after a reply was merged, never half-way.

#include <mutex>
#include <utility>

namespace tandrel {

template <class T>
class Guarded {
  public:
    // Calls fn(const T&) under the lock. fn must not touch the same Guarded again, nor wait for
    // a request thread.
    template <class Fn>
    decltype(auto) Read(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(static_cast<const T&>(value_));
    }

    // Calls fn(T&) under the lock.
    template <class Fn>
    decltype(auto) Write(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }

    // A consistent copy, for readers that keep the data past the lock.
    T Copy() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace tandrel
