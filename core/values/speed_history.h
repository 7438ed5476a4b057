#pragma once
// A NAS's transfer speeds over time: one sample per poll in a ring of fixed size (six hours at
// the poll pace), and the thinned view a graph draws of any span of it. Times are milliseconds
// of the wall clock (the graph labels them with the time of day and the schedule goes by it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tandrel {

// Bytes per second. 16 bytes: the ring's size per sample.
struct SpeedSample {
    std::int64_t timeMs = 0;
    float download = 0;
    float upload = 0;
};

// One point of a thinned span: the mean of the samples of one stretch of time. `gapBefore`:
// the NAS was not heard from between the previous point and this one (offline, not idle).
struct SpeedPoint {
    std::int64_t timeMs = 0;
    float download = 0;
    float upload = 0;
    bool gapBefore = false;
};

struct SpeedView {
    std::vector<SpeedPoint> points;  // oldest first, at most the points asked for
    float peakDownload = 0;          // the highest sample of the span (not a thinned mean)
    float peakUpload = 0;
    std::int64_t bucketMs = 0;  // the stretch of time one point stands for
};

class SpeedHistory {
  public:
    static constexpr std::int64_t kPollMs = 3000;
    static constexpr std::int64_t kLongestSpanMs = 6LL * 60 * 60 * 1000;
    static constexpr std::size_t kCapacity = static_cast<std::size_t>(kLongestSpanMs / kPollMs);
    // The storage of a full ring.
    static constexpr std::size_t kFullBytes = kCapacity * sizeof(SpeedSample);

    explicit SpeedHistory(std::size_t capacity = kCapacity, std::int64_t pollMs = kPollMs);

    // A poll's sums. A sample older than the newest one (the clock was set back) starts the
    // history anew: the ring stays ordered by time.
    void Add(std::int64_t timeMs, double download, double upload);
    void Clear();

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // 0 is the oldest sample kept.
    const SpeedSample& at(std::size_t index) const;
    // The newest sample when it is recent at `nowMs` (within the gap allowance); nothing once
    // the NAS has not been heard from for longer.
    std::optional<SpeedSample> Current(std::int64_t nowMs) const;
    // Neighbouring samples further apart than this are a gap: two and a half polls.
    std::int64_t gapMs() const { return pollMs_ * 5 / 2; }

    // The span of `spanMs` up to `nowMs`, thinned to at most `maxPoints` points. A point stands
    // for a stretch of whole poll intervals aligned to the clock (not to the newest sample), so
    // the older points of a shown graph keep their values as time moves on.
    SpeedView View(std::int64_t nowMs, std::int64_t spanMs, std::size_t maxPoints) const;

  private:
    std::size_t Physical(std::size_t index) const { return (first_ + index) % capacity_; }

    std::size_t capacity_;
    std::int64_t pollMs_;
    // Grows to the capacity, then wraps: a history that was never filled holds only its samples.
    std::vector<SpeedSample> samples_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace tandrel
