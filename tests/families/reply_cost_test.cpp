// What reading a reply may cost: the count of values, the limits each reader keeps to, and one
// large read at a time.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/families/reply_cost.h"
#include "api/families/reply_document.h"

namespace tandrel::reply {
namespace {

using Refusal = Document::Refusal;
using Reader = Document::Reader;

std::string Repeat(const std::string& unit, size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(CountValuesTest, CountsWhatFollowsASeparatorOutsideStringsAndComments) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t values;
    };
    const Case cases[] = {
        {"a scalar", "7", 1},
        {"an empty array counts its bracket", "[]", 2},
        {"elements", "[1,2,3]", 4},
        {"members and their names", R"({"a":1,"b":[true,null]})", 7},
        {"separators inside a string", R"(["a,b:c[d{"])", 2},
        {"an escaped quote stays in the string", R"(["a\",b",1])", 3},
        {"an escaped backslash ends before the quote", R"(["a\\",1])", 3},
        {"a block comment", "/* [1,2,3] */[1]", 2},
        // A quote in a comment must not swallow the values after it.
        {"a quote in a block comment", "/* \" */[1,2]/* \" */", 3},
        {"a line comment ends at a line feed", "// \" ,,,\n[1,2]", 3},
        {"a line comment ends at a carriage return", "// \" ,,,\r[1,2]", 3},
        {"a slash that starts no comment", "[1/2,3]", 3},
        {"an unterminated string", "[1,\"a,b", 3},
        {"an unterminated comment", "[1,/* ,,,", 3},
        {"empty", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountValues(c.bytes, SIZE_MAX), c.values);
    }
    // The count stops where it is told to.
    EXPECT_EQ(CountValues("[" + Repeat("0,", 1000) + "0]", 10), 10u);
}

TEST(CountValuesTest, MayExceedCountsOnlyWhatCouldExceed) {
    const std::string values = "[" + Repeat("0,", 99) + "0]";  // 101 values
    EXPECT_TRUE(MayExceed(values, 100));
    EXPECT_FALSE(MayExceed(values, 101));
    // Long strings of few values stay below any limit their size allows.
    EXPECT_FALSE(MayExceed("[\"" + std::string(5000, 'x') + "\"]", 3));
}

struct LimitCase {
    const char* name;
    std::string bytes;
    Reader first;
    ReadLimits limits;
    bool read;
    Refusal refusal;
    Reader reader;  // which reader gave the root, when read
};

ReadLimits Limits(size_t mostValues, size_t largestTree, size_t mostTreeValues) {
    ReadLimits limits;
    limits.mostValues = mostValues;
    limits.largestTreeReply = largestTree;
    limits.mostTreeValues = mostTreeValues;
    return limits;
}

TEST(ReadLimitsTest, AReplyBeyondTheLimitsIsRefusedBeforeItIsRead) {
    const std::string strict = "[" + Repeat("0,", 999) + "0]";                  // 1001 values
    const std::string tolerant = "/* x */[" + Repeat("{},", 499) + "{}]";       // 1001 values
    const std::string hidden = "/* \" */[" + Repeat("0,", 999) + "0]/* \" */";  // 1001 values
    const LimitCase cases[] = {
        {"strict, within", strict, Reader::Fast, Limits(1001, 1 << 20, 1001), true, Refusal::None,
         Reader::Fast},
        {"strict, one value too many", strict, Reader::Fast, Limits(1000, 1 << 20, 1001), false,
         Refusal::TooCostly, Reader::Fast},
        {"strict, too many for the tree alone", strict, Reader::Fast, Limits(1001, 1 << 20, 10),
         true, Refusal::None, Reader::Fast},
        {"strict, read by the tree", strict, Reader::Tree, Limits(1001, 1 << 20, 1001), true,
         Refusal::None, Reader::Tree},
        {"tolerant, within", tolerant, Reader::Fast, Limits(1001, 1 << 20, 1001), true,
         Refusal::None, Reader::Tree},
        {"tolerant, too many for the tree", tolerant, Reader::Fast, Limits(1001, 1 << 20, 1000),
         false, Refusal::TooCostly, Reader::Tree},
        {"tolerant, too large for the tree", tolerant, Reader::Fast,
         Limits(1001, tolerant.size() - 1, 1001), false, Refusal::TooCostly, Reader::Tree},
        {"tolerant, too many in all", tolerant, Reader::Fast, Limits(1000, 1 << 20, 1001), false,
         Refusal::TooCostly, Reader::Fast},
        {"values behind quotes in comments", hidden, Reader::Fast, Limits(1001, 1 << 20, 1000),
         false, Refusal::TooCostly, Reader::Tree},
        {"no JSON", "[1,", Reader::Fast, ReadLimits{}, false, Refusal::NotJson, Reader::Tree},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        EXPECT_EQ(document.Parse(c.bytes, c.first, c.limits), c.read);
        EXPECT_EQ(document.refusal(), c.refusal);
        EXPECT_EQ(document.root().present(), c.read);
        if (c.read) {
            EXPECT_EQ(document.reader(), c.reader);
        }
    }
}

TEST(ReadLimitsTest, ARefusedReplyTakesNoReaderBuffers) {
    Document document;
    EXPECT_FALSE(document.Parse("[" + Repeat("0,", 200) + "0]", Reader::Fast, Limits(100, 1, 1)));
    EXPECT_EQ(document.capacity(), 0u);
    // Read, the same document grows; refused afterwards, it keeps what it had and reads nothing.
    ASSERT_TRUE(document.Parse("[1,2]"));
    const size_t grown = document.capacity();
    EXPECT_GT(grown, 0u);
    EXPECT_FALSE(document.Parse("[" + Repeat("0,", 200) + "0]", Reader::Fast, Limits(100, 1, 1)));
    EXPECT_EQ(document.capacity(), grown);
    EXPECT_FALSE(document.root().present());
}

TEST(ReadLimitsTest, TheDefaultsAreFarAboveALargeTaskList) {
    // One task of a list as a NAS writes it: 13 members, 27 values with their names.
    const std::string task =
        R"({"id":"123","name":"orbital-linux-dvd","position":1,"size":4400000000,)"
        R"("percent":"42.0","download":"1.2 MB/s","upload":"0 B/s","eta":"00:10:00",)"
        R"("status":"Downloading","owner":"alice","type":"BT","x":1,"y":2},)";
    const size_t perTask = CountValues(task, SIZE_MAX) - 1;
    const ReadLimits limits;
    EXPECT_GT(limits.mostValues, 2 * 100000 * perTask);
    // Ten thousand tasks (2 MB) still go to the tolerant reader when they need it.
    EXPECT_GT(limits.mostTreeValues, 10000 * perTask);
    EXPECT_GT(limits.largestTreeReply, 10000 * task.size());
}

TEST(ReadTurnTest, SmallReadsTakeNoTurnAndLargeOnesTakeItInTurn) {
    EXPECT_FALSE(ReadTurn(10, 11).held());
    std::vector<const char*> order;
    std::mutex orderMutex;
    auto note = [&](const char* what) {
        std::lock_guard lock(orderMutex);
        order.push_back(what);
    };
    std::thread other;
    {
        const ReadTurn mine(11, 11);
        ASSERT_TRUE(mine.held());
        // A small read goes ahead while the large one runs.
        EXPECT_FALSE(ReadTurn(10, 11).held());
        other = std::thread([&] {
            const ReadTurn theirs(100, 11);
            note("other read");
        });
        note("first read ends");
    }
    other.join();
    EXPECT_EQ(order, (std::vector<const char*>{"first read ends", "other read"}));
}

}  // namespace
}  // namespace tandrel::reply
