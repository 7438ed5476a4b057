// Sessions handed one reader pool share their reply readers: one NAS's large reader, given back
// after its task list, serves the next NAS's task list instead of each session keeping its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/families/reply_reader_pool.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

SessionSettings WithPool(const std::shared_ptr<reply::ReaderPool>& pool) {
    SessionSettings settings;
    settings.readers = pool;
    return settings;
}

TEST(SessionReaders, SessionsGivenOnePoolShareOneReaderAndOneBuffer) {
    const auto pool = std::make_shared<reply::ReaderPool>();
    NasSession first(WithPool(pool));
    NasSession second(WithPool(pool));
    reply::ReaderPool* firstPool = first.MakeTransferOptions().readers;
    reply::ReaderPool* secondPool = second.MakeTransferOptions().readers;
    ASSERT_EQ(firstPool, pool.get());
    ASSERT_EQ(secondPool, pool.get());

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

TEST(SessionReaders, ASessionGivenNoPoolKeepsItsOwn) {
    NasSession first;
    NasSession second;
    ASSERT_NE(first.MakeTransferOptions().readers, nullptr);
    ASSERT_NE(second.MakeTransferOptions().readers, nullptr);
    EXPECT_NE(first.MakeTransferOptions().readers, second.MakeTransferOptions().readers);
}

}  // namespace
}  // namespace tandrel
