#pragma once
// The reply readers the sessions keep between requests. A reader's buffers grow to the largest
// reply it read (a 2 MB task list needs about 6 MB of them); made and freed for every poll they
// would be allocated, faulted in and left behind as free heap each time. Any thread.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "api/families/reply_document.h"

namespace tandrel::reply {

class ReaderPool {
  public:
    // Readers kept at most: the task list's and one for the small replies in between.
    static constexpr std::size_t kMostKept = 2;

    // The smallest kept reader that holds `bytes` and is not many times larger; else the largest
    // of those too small (it grows); else a new one.
    Document Take(std::size_t bytes);
    // Back after use; the smallest goes when more than kMostKept would be kept, and one grown
    // beyond the largest list a NAS sends is not kept.
    void Give(Document document);

    std::size_t kept() const;

    // The same for the buffer a large reply is received into: one is kept, so that the bytes of
    // the next task list land in memory already in use rather than in fresh pages.
    // An empty string with room for `bytes`: the kept one when it is large enough and the reply
    // is not a small one (which would keep it from the task list), else a fresh one, with room
    // to spare when it is large.
    std::string TakeBuffer(std::size_t bytes);
    // Kept when it is neither small nor beyond the largest list a NAS sends.
    void GiveBuffer(std::string buffer);

  private:
    mutable std::mutex mutex_;
    std::vector<Document> kept_;
    std::string buffer_;
};

}  // namespace tandrel::reply
