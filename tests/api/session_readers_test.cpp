// The sessions of one process share their reply readers: one NAS's large reader, given back
// after its task list, serves the next NAS's task list instead of each session keeping its own.
#include <gtest/gtest.h>

#include <string>

#include "api/families/reply_reader_pool.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

TEST(SessionReaders, SessionsShareOneReaderAndOneBuffer) {
    NasSession first;
    NasSession second;
    reply::ReaderPool* firstPool = first.MakeTransferOptions().readers;
    reply::ReaderPool* secondPool = second.MakeTransferOptions().readers;
    ASSERT_NE(firstPool, nullptr);
    ASSERT_EQ(firstPool, secondPool);

    const std::size_t bytes = 3'000'000;
    std::string list = "[\"" + std::string(bytes - 4, 'x') + "\"]";
    reply::Document reader;
    ASSERT_TRUE(reader.Parse(list));
    firstPool->Give(std::move(reader));
    EXPECT_GE(secondPool->Take(bytes).capacity(), bytes);

    const char* storage = list.data();
    firstPool->GiveBuffer(std::move(list));
    EXPECT_EQ(secondPool->TakeBuffer(bytes).data(), storage);
}

}  // namespace
}  // namespace tandrel
