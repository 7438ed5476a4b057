// The speed ring: its bound, the thinned views across spans, gaps and the current value.
#include "core/values/speed_history.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tandrel {
namespace {

constexpr std::int64_t kPoll = SpeedHistory::kPollMs;
constexpr std::int64_t kStart = 1'800'000'000'000;  // some time in 2027, in ms

// `count` polls from kStart at the poll pace, download = index, upload = 2 * index.
SpeedHistory Filled(std::size_t count, std::size_t capacity = SpeedHistory::kCapacity) {
    SpeedHistory history(capacity);
    for (std::size_t i = 0; i < count; ++i) {
        history.Add(kStart + static_cast<std::int64_t>(i) * kPoll, static_cast<double>(i),
                    2.0 * static_cast<double>(i));
    }
    return history;
}

TEST(SpeedHistory, KeepsItsBoundAndTheNewestSamples) {
    struct Case {
        std::size_t capacity, added;
    } cases[] = {{10, 3}, {10, 10}, {10, 11}, {10, 1000}, {SpeedHistory::kCapacity, 20000}};
    for (const Case& c : cases) {
        const SpeedHistory h = Filled(c.added, c.capacity);
        const std::size_t kept = std::min(c.capacity, c.added);
        ASSERT_EQ(h.size(), kept) << c.capacity << "/" << c.added;
        EXPECT_EQ(h.capacity(), c.capacity);
        // Oldest first, the newest last, in order.
        EXPECT_EQ(h.at(0).download, static_cast<float>(c.added - kept));
        EXPECT_EQ(h.at(kept - 1).download, static_cast<float>(c.added - 1));
        for (std::size_t i = 1; i < kept; ++i) {
            ASSERT_EQ(h.at(i).timeMs - h.at(i - 1).timeMs, kPoll);
        }
    }
    EXPECT_EQ(SpeedHistory::kCapacity, 7200u);  // six hours at one poll in 3 s
    EXPECT_EQ(SpeedHistory::kFullBytes, 115200u);
}

TEST(SpeedHistory, AClockSetBackStartsAnew) {
    SpeedHistory h = Filled(5);
    h.Add(kStart - 1000, 7, 8);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0).download, 7.f);
}

TEST(SpeedHistory, ThinsEachSpanWithinItsPointsAndKeepsThePeak) {
    const std::size_t total = SpeedHistory::kCapacity;  // six full hours
    const SpeedHistory h = Filled(total);
    const std::int64_t now = h.at(total - 1).timeMs;
    struct Case {
        std::int64_t spanMs;
        std::size_t maxPoints;
        std::int64_t bucketMs;  // expected stretch per point
    } cases[] = {
        {5 * 60'000, 400, kPoll},           // 100 samples: one point each
        {30 * 60'000, 400, 6000},           // 600 samples: two per point
        {6 * 3'600'000, 400, 57000},        // 7200 samples: 19 per point
        {6 * 3'600'000, 2, 6 * 3'600'000},  // all in one or two points
        {30 * 60'000, 1000, kPoll},         // never finer than a poll
    };
    for (const Case& c : cases) {
        const SpeedView v = h.View(now, c.spanMs, c.maxPoints);
        SCOPED_TRACE(testing::Message() << c.spanMs << " ms in " << c.maxPoints);
        EXPECT_EQ(v.bucketMs, c.bucketMs);
        ASSERT_FALSE(v.points.empty());
        EXPECT_LE(v.points.size(), c.maxPoints);
        // The peak is the highest sample of the span, not of the means.
        EXPECT_EQ(v.peakDownload, static_cast<float>(total - 1));
        EXPECT_EQ(v.peakUpload, 2.f * static_cast<float>(total - 1));
        // Every sample of the span is in exactly one point: the means weigh back to the sum.
        double expected = 0;
        std::size_t inSpan = 0;
        for (std::size_t i = 0; i < h.size(); ++i) {
            if (h.at(i).timeMs >= now - c.spanMs) {
                expected += h.at(i).download;
                ++inSpan;
            }
        }
        EXPECT_NEAR(v.points.front().timeMs, now - c.spanMs, static_cast<double>(c.bucketMs));
        EXPECT_EQ(v.points.back().timeMs > now - c.bucketMs, true);
        double weighed = 0;
        for (std::size_t i = 0; i < v.points.size(); ++i) {
            EXPECT_FALSE(v.points[i].gapBefore);
            if (i > 0) {
                EXPECT_GT(v.points[i].timeMs, v.points[i - 1].timeMs);
            }
            // A linear ramp: a point's mean download is its mean time's index.
            const double index = static_cast<double>(v.points[i].timeMs - kStart) / kPoll;
            EXPECT_NEAR(v.points[i].download, index, 0.01);
            EXPECT_NEAR(v.points[i].upload, 2 * index, 0.02);
            weighed += v.points[i].download;
        }
        if (c.bucketMs == kPoll) {
            EXPECT_EQ(v.points.size(), inSpan);
            EXPECT_NEAR(weighed, expected, 1e-3 * expected);
        }
    }
}

TEST(SpeedHistory, OlderPointsKeepTheirValuesAsTimeMovesOn) {
    // Switching spans back and forth, and a minute later, gives the same points for the same
    // stretches: the buckets are aligned to the clock, not to the newest sample.
    SpeedHistory h = Filled(3000);
    const std::int64_t now = h.at(2999).timeMs;
    const SpeedView before = h.View(now, 6 * 3'600'000, 400);
    (void)h.View(now, 5 * 60'000, 400);
    for (int i = 0; i < 20; ++i)
        h.Add(now + (i + 1) * kPoll, 1e6, 1e6);
    const SpeedView after = h.View(now + 20 * kPoll, 6 * 3'600'000, 400);
    ASSERT_EQ(before.bucketMs, after.bucketMs);
    std::size_t same = 0;
    for (const SpeedPoint& p : before.points) {
        for (const SpeedPoint& q : after.points) {
            if (q.timeMs / after.bucketMs != p.timeMs / before.bucketMs) continue;
            // The newest bucket of `before` may have grown since.
            if (p.timeMs / before.bucketMs == now / before.bucketMs) continue;
            EXPECT_EQ(q.download, p.download);
            EXPECT_EQ(q.timeMs, p.timeMs);
            ++same;
        }
    }
    EXPECT_GT(same, 100u);
}

TEST(SpeedHistory, AnOfflineStretchIsAGapNotAZero) {
    struct Case {
        std::int64_t spanMs;
        std::size_t maxPoints;
    } cases[] = {{5 * 60'000, 400}, {30 * 60'000, 400}, {6 * 3'600'000, 400}};
    SpeedHistory h;
    std::int64_t t = kStart;
    for (int i = 0; i < 40; ++i, t += kPoll)
        h.Add(t, 5000, 100);
    const std::int64_t lastBefore = t - kPoll;
    t += 2 * 60'000;  // two minutes without a list
    for (int i = 0; i < 40; ++i, t += kPoll)
        h.Add(t, 7000, 200);
    const std::int64_t now = t - kPoll;
    for (const Case& c : cases) {
        const SpeedView v = h.View(now, c.spanMs, c.maxPoints);
        SCOPED_TRACE(c.spanMs);
        int gaps = 0;
        for (std::size_t i = 0; i < v.points.size(); ++i) {
            // No point stands for the offline stretch, and none drops to zero.
            EXPECT_GT(v.points[i].download, 0.f);
            if (!v.points[i].gapBefore) continue;
            ++gaps;
            ASSERT_GT(i, 0u);
            EXPECT_LE(v.points[i - 1].timeMs, lastBefore);
            EXPECT_GE(v.points[i].timeMs, lastBefore + 2 * 60'000);
        }
        EXPECT_EQ(gaps, 1);
    }
    // Offline now: no current value once the newest sample is older than the allowance.
    ASSERT_TRUE(h.Current(now + kPoll).has_value());
    EXPECT_EQ(h.Current(now + kPoll)->download, 7000.f);
    EXPECT_FALSE(h.Current(now + h.gapMs() + 1).has_value());
    EXPECT_FALSE(SpeedHistory().Current(now).has_value());
}

TEST(SpeedHistory, OnlyTheSpanIsShown) {
    const SpeedHistory h = Filled(1000);
    const std::int64_t now = h.at(999).timeMs;
    const SpeedView v = h.View(now, 10 * kPoll, 400);
    ASSERT_EQ(v.points.size(), 11u);  // both ends included
    EXPECT_EQ(v.points.front().download, 989.f);
    EXPECT_EQ(v.peakDownload, 999.f);
    // Samples after `now` (a view asked for a moment in the past) are left out.
    const SpeedView past = h.View(now - 100 * kPoll, 10 * kPoll, 400);
    EXPECT_EQ(past.points.back().download, 899.f);
    EXPECT_TRUE(h.View(now, 0, 400).points.empty());
    EXPECT_TRUE(h.View(now, 10 * kPoll, 0).points.empty());
}

}  // namespace
}  // namespace tandrel
