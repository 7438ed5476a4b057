#pragma once
// What reading one reply may cost. A reply is at most 64 MiB, but the readers spend memory per
// value, not per byte: "0," is two bytes and takes 16 bytes of the fast reader's tape plus its
// index, "{}," three bytes and about 170 bytes of the tolerant reader's tree. So a reply is
// counted before it is read when it could hold more values than allowed, the tolerant reader
// only takes small replies, and large replies are read one at a time in the program.

#include <cstddef>
#include <mutex>
#include <string_view>

namespace tandrel::reply {

struct ReadLimits {
    // Values in one reply (CountValues). Far above any NAS: a list of 100,000 tasks, more than
    // the client keeps (record_limits.h), holds about 2.6 million.
    std::size_t mostValues = 8'000'000;
    // The tolerant reader builds a tree of allocations: only replies up to this size and
    // number of values go to it.
    std::size_t largestTreeReply = std::size_t{16} << 20;
    std::size_t mostTreeValues = 2'000'000;
    // Replies from these sizes on are read one at a time in the program (ReadTurn).
    std::size_t largeFastReply = std::size_t{8} << 20;
    std::size_t largeTreeReply = std::size_t{1} << 20;
};

// An upper bound of the values in `bytes` read as JSON, member names included: one more than
// the '[', '{', ',' and ':' outside strings and comments (every value but the first follows one
// of them). Stops counting at `stopAt`.
std::size_t CountValues(std::string_view bytes, std::size_t stopAt);

// Whether `bytes` may hold more than `most` values; counts only when its size allows that.
bool MayExceed(std::string_view bytes, std::size_t most);

// The program's turn for one large read, held while it lives; a small read takes no turn.
class ReadTurn {
  public:
    ReadTurn(std::size_t bytes, std::size_t large);
    ReadTurn(const ReadTurn&) = delete;
    ReadTurn& operator=(const ReadTurn&) = delete;
    bool held() const { return lock_.owns_lock(); }

  private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace tandrel::reply
