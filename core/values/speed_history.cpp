/*
 * Keeps speed samples in a ring ordered by time and averages a chosen span into graph points. Add
 * fills the ring, then overwrites its oldest slot; readers go through at, which turns a position
 * in age order into a slot. View relies on that order twice: to find the span's start by halving,
 * and to stop at the first sample past nowMs.
 */
#include "core/values/speed_history.h"

#include <algorithm>

namespace tandrel {
namespace {

// Rounds down where plain division rounds toward zero: -1 over 3000 gives -1, not 0, so times on
// either side of zero do not share a bucket.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

}  // namespace

SpeedHistory::SpeedHistory(std::size_t capacity, std::int64_t pollMs)
    : capacity_(std::max<std::size_t>(capacity, 1)), pollMs_(std::max<std::int64_t>(pollMs, 1)) {}

void SpeedHistory::Add(std::int64_t timeMs, double download, double upload) {
    if (size_ > 0 && timeMs < at(size_ - 1).timeMs) Clear();
    const SpeedSample sample{timeMs, static_cast<float>(std::max(download, 0.0)),
                             static_cast<float>(std::max(upload, 0.0))};
    // Until the ring is full first_ stays 0, so appending keeps slot order and age order the same.
    if (samples_.size() < capacity_) {
        samples_.push_back(sample);
        ++size_;
        return;
    }
    // Full: the newest takes the oldest one's place.
    samples_[first_] = sample;
    first_ = (first_ + 1) % capacity_;
}

void SpeedHistory::Clear() {
    samples_.clear();
    first_ = 0;
    size_ = 0;
}

const SpeedSample& SpeedHistory::at(std::size_t index) const {
    return samples_[Physical(index)];
}

std::optional<SpeedSample> SpeedHistory::Current(std::int64_t nowMs) const {
    if (size_ == 0) return std::nullopt;
    const SpeedSample& newest = at(size_ - 1);
    // At 3000 ms polls the allowance is 7500 ms, and a sample exactly that old still counts.
    if (nowMs - newest.timeMs > gapMs()) return std::nullopt;
    return newest;
}

SpeedView SpeedHistory::View(std::int64_t nowMs, std::int64_t spanMs, std::size_t maxPoints) const {
    SpeedView view;
    if (spanMs <= 0 || maxPoints == 0) return view;
    // A span of N buckets touches at most N + 1 of them (it need not start on a boundary).
    const auto stretches = static_cast<std::int64_t>(std::max<std::size_t>(maxPoints, 2) - 1);
    // Both divisions round up: 1800000 ms in 400 points gives 4512 ms a stretch, then 6000 at 3000
    // ms polls.
    std::int64_t bucket = (spanMs + stretches - 1) / stretches;
    bucket = std::max(pollMs_, (bucket + pollMs_ - 1) / pollMs_ * pollMs_);
    view.bucketMs = bucket;
    const std::int64_t start = nowMs - spanMs;

    // The first sample of the span (the ring is ordered by time).
    std::size_t lo = 0;
    std::size_t hi = size_;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (at(mid).timeMs < start) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }

    double sumTime = 0, sumDown = 0, sumUp = 0;
    int count = 0;
    std::int64_t key = 0;
    bool gap = false;
    const auto flush = [&] {
        if (count == 0) return;
        view.points.push_back(SpeedPoint{static_cast<std::int64_t>(sumTime / count),
                                         static_cast<float>(sumDown / count),
                                         static_cast<float>(sumUp / count), gap});
        sumTime = sumDown = sumUp = 0;
        count = 0;
        gap = false;
    };
    std::int64_t previousTime = 0;
    for (std::size_t i = lo; i < size_; ++i) {
        const SpeedSample& s = at(i);
        if (s.timeMs > nowMs) break;
        const std::int64_t sampleKey = FloorDiv(s.timeMs, bucket);
        const bool gapHere = i > lo && s.timeMs - previousTime > gapMs();
        // The finished stretch is flushed before gap is set, or the mark would land on the point
        // ahead of the silence.
        if (count > 0 && (sampleKey != key || gapHere)) flush();
        if (gapHere) gap = true;
        key = sampleKey;
        sumTime += static_cast<double>(s.timeMs);
        sumDown += s.download;
        sumUp += s.upload;
        ++count;
        view.peakDownload = std::max(view.peakDownload, s.download);
        view.peakUpload = std::max(view.peakUpload, s.upload);
        previousTime = s.timeMs;
    }
    // No later sample closes the last stretch, so it is emitted here.
    flush();
    return view;
}

}  // namespace tandrel
