#include "api/families/reply_reader_pool.h"

#include <algorithm>

namespace tandrel::reply {
namespace {

// A reader may be this much larger than the reply it is taken for, so that the small replies
// between two task lists do not take the task list's reader away.
constexpr std::size_t kSmallReply = 64 * 1024;
// Nothing larger is kept: a reader grown for a reply of this size would hold the pages it
// touched (up to 16 bytes of tape per value) between polls. A list of 100,000 tasks is about
// 20 MB.
constexpr std::size_t kLargestKept = std::size_t{32} << 20;

bool Suits(const Document& reader, std::size_t bytes) {
    return reader.capacity() >= bytes && reader.capacity() <= std::max(bytes * 4, kSmallReply);
}

}  // namespace

Document ReaderPool::Take(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    auto best = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (Suits(*it, bytes)) {
            if (best == kept_.end() || it->capacity() < best->capacity()) best = it;
        }
    }
    if (best == kept_.end()) {
        // None suits: the largest of those too small grows the least; a larger one stays kept.
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->capacity() < bytes &&
                (best == kept_.end() || it->capacity() > best->capacity()))
                best = it;
        }
    }
    if (best == kept_.end()) return Document();
    Document taken = std::move(*best);
    kept_.erase(best);
    return taken;
}

void ReaderPool::Give(Document document) {
    if (document.capacity() > kLargestKept) return;
    document.Clear();
    std::lock_guard lock(mutex_);
    kept_.push_back(std::move(document));
    if (kept_.size() <= kMostKept) return;
    kept_.erase(std::min_element(
        kept_.begin(), kept_.end(),
        [](const Document& a, const Document& b) { return a.capacity() < b.capacity(); }));
}

std::string ReaderPool::TakeBuffer(std::size_t bytes) {
    std::string taken;
    if (bytes >= kSmallReply) {
        std::lock_guard lock(mutex_);
        if (buffer_.capacity() >= bytes) taken.swap(buffer_);
    }
    if (taken.capacity() >= bytes) return taken;
    // An eighth to spare: the next list is often a few bytes longer, and would otherwise find
    // the kept buffer too small every time.
    taken.reserve(bytes >= kSmallReply ? bytes + bytes / 8 : bytes);
    return taken;
}

void ReaderPool::GiveBuffer(std::string buffer) {
    // Small replies are not worth keeping, nor a buffer a hostile reply blew up.
    if (buffer.capacity() < kSmallReply || buffer.capacity() > kLargestKept) return;
    buffer.clear();
    std::lock_guard lock(mutex_);
    if (buffer.capacity() > buffer_.capacity()) buffer_.swap(buffer);
}

std::size_t ReaderPool::kept() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

}  // namespace tandrel::reply
