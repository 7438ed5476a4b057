// The readers and the reply buffer a session keeps between requests: a large task list finds
// its own reader again however many small replies come in between, a reply that grew by a few
// bytes does not grow the reader, and the pool never keeps more than it says.
#include <gtest/gtest.h>

#include <string>

#include "api/families/reply_reader_pool.h"

namespace tandrel::reply {
namespace {

std::string ListOfBytes(std::size_t bytes) {
    std::string text = "[\"";
    text.append(bytes > 4 ? bytes - 4 : 0, 'x');
    text += "\"]";
    return text;
}

Document ReaderFor(std::size_t bytes) {
    Document reader;
    EXPECT_TRUE(reader.Parse(ListOfBytes(bytes)));
    return reader;
}

TEST(ReaderPool, LargeRepliesGetTheLargeReaderAndSmallOnesNever) {
    ReaderPool pool;
    pool.Give(ReaderFor(2'000'000));
    const std::size_t large = ReaderFor(2'000'000).capacity();
    // A small reply while only the large reader is kept: a reader of its own.
    Document small = pool.Take(100);
    EXPECT_EQ(small.capacity(), 0u);
    ASSERT_TRUE(small.Parse(ListOfBytes(100)));
    pool.Give(std::move(small));
    EXPECT_EQ(pool.kept(), 2u);

    Document list = pool.Take(2'000'010);
    EXPECT_EQ(list.capacity(), large);
    // A few bytes more than last time fit in the room the reader was grown with.
    ASSERT_TRUE(list.Parse(ListOfBytes(2'000'010)));
    EXPECT_EQ(list.capacity(), large);
    EXPECT_LT(pool.Take(100).capacity(), large);
    EXPECT_EQ(pool.kept(), 0u);
}

TEST(ReaderPool, KeepsTheLargestTwoAndOneBuffer) {
    ReaderPool pool;
    for (std::size_t bytes : {1000u, 500'000u, 100u, 200'000u})
        pool.Give(ReaderFor(bytes));
    EXPECT_EQ(pool.kept(), ReaderPool::kMostKept);
    EXPECT_GE(pool.Take(500'000).capacity(), 500'000u);
    EXPECT_GE(pool.Take(200'000).capacity(), 200'000u);
    EXPECT_EQ(pool.Take(100).capacity(), 0u);

    std::string received(300'000, 'x');
    const char* storage = received.data();
    pool.GiveBuffer(std::move(received));
    pool.GiveBuffer(std::string(100, 'y'));  // too small to keep
    std::string next = pool.TakeBuffer(250'000);
    EXPECT_TRUE(next.empty());
    EXPECT_EQ(next.data(), storage);
    // None kept any more: a fresh one of the size asked for.
    EXPECT_GE(pool.TakeBuffer(250'000).capacity(), 250'000u);
}

// Polls of a moving list: each reply a little longer than the last must still land in the kept
// buffer, and the small replies in between must not take it.
TEST(ReaderPool, TheKeptBufferServesTheNextLongerListAndNoSmallReply) {
    ReaderPool pool;
    std::string first = pool.TakeBuffer(2'000'000);
    first.assign(2'000'000, 'x');
    const char* storage = first.data();
    pool.GiveBuffer(std::move(first));

    const std::string small = pool.TakeBuffer(3'000);
    EXPECT_NE(small.data(), storage);
    EXPECT_GE(small.capacity(), 3'000u);

    for (std::size_t bytes : {2'000'100u, 2'010'000u, 1'990'000u}) {
        std::string next = pool.TakeBuffer(bytes);
        EXPECT_EQ(next.data(), storage) << bytes;
        EXPECT_GE(next.capacity(), bytes);
        pool.GiveBuffer(std::move(next));
    }
}

}  // namespace
}  // namespace tandrel::reply
