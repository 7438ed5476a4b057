/*
 * Exercises CRegShareBuf on a registry store in a temporary folder. Open makes the buffer key,
 * Push adds one subkey per item with the tagged text as its default value, and Pop takes the first
 * subkey in the store's order, giving back empty text when it gets nothing. The tests cover the
 * life of the key, name collisions, long and malformed entries, and pushes from several
 * connections at once.
 */
#include "core/handoff/share_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/text/text_codec.h"
#include "tests/registry/store_test_support.h"

namespace tandrel {
namespace {

using platform::RegStatus;

// Gives each test its own store file, so no entries carry over from one test to another.
class ShareBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = testing::OpenTestStore(folder_.File("registry.db"));
        ASSERT_TRUE(store_);
    }

    // Lists the entries in the store's own order, which is also the order in which Pop takes them.
    std::vector<std::u16string> SubKeys() const {
        std::vector<std::u16string> names;
        store_->SubKeys(CRegShareBuf::kBufferKey, names);
        return names;
    }

    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder object goes.
    testing::TempFolder folder_;
    std::unique_ptr<platform::RegistryStore> store_;
};

HandOffItem File(std::u16string path) {
    return {HandOffKind::kFile, std::move(path)};
}

// A second object on the same store finds the key already there and reports kExisted; both
// outcomes count as a successful Open.
TEST_F(ShareBufferTest, OpenTellsWhetherItMadeTheBuffer) {
    CRegShareBuf buffer(*store_);
    EXPECT_EQ(buffer.state(), ShareBufferState::kNotOpened);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_TRUE(buffer.Open());
    EXPECT_EQ(buffer.state(), ShareBufferState::kCreated);
    CRegShareBuf again(*store_);
    EXPECT_TRUE(again.Open());
    EXPECT_EQ(again.state(), ShareBufferState::kExisted);
}

// The key's existence decides whether a push is accepted, not the state of the object: after Clear
// has removed the key, the same buffer that was opened before refuses the item again.
TEST_F(ShareBufferTest, PushNeverCreatesTheBuffer) {
    CRegShareBuf buffer(*store_);
    EXPECT_FALSE(buffer.Push(File(u"/a/x.torrent")));
    EXPECT_EQ(store_->OpenKey(CRegShareBuf::kBufferKey), RegStatus::kNotFound);
    ASSERT_TRUE(buffer.Open());
    EXPECT_TRUE(buffer.Push(File(u"/a/x.torrent")));
    buffer.Clear();
    EXPECT_EQ(store_->OpenKey(CRegShareBuf::kBufferKey), RegStatus::kNotFound);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_FALSE(buffer.Push(File(u"/a/x.torrent")));
}

TEST_F(ShareBufferTest, SameNamesGetDigitsAndPopInRegistryOrder) {
    CRegShareBuf buffer(*store_);
    ASSERT_TRUE(buffer.Open());
    ASSERT_TRUE(buffer.Push(File(u"/a/x.torrent")));
    ASSERT_TRUE(buffer.Push(File(u"/b/x.torrent")));
    ASSERT_TRUE(buffer.Push(File(u"/c/X.TORRENT")));
    ASSERT_TRUE(buffer.Push({HandOffKind::kMagnet, u"magnet:?xt=urn:btih:ABCDEF"}));
    // Names collide regardless of letter case. X.TORRENT finds x.torrent taken, then X.TORRENT0
    // finds x.torrent0 taken, so the third attempt, X.TORRENT01, is used. The magnet was pushed
    // last but sorts first and is therefore popped first.
    EXPECT_EQ(SubKeys(), (std::vector<std::u16string>{u"ABCDEF", u"x.torrent", u"x.torrent0",
                                                      u"X.TORRENT01"}));
    EXPECT_FALSE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Pop(), u"Mmagnet:?xt=urn:btih:ABCDEF");
    EXPECT_EQ(buffer.Pop(), u"F/a/x.torrent");
    EXPECT_EQ(buffer.Pop(), u"F/b/x.torrent");
    EXPECT_EQ(buffer.Pop(), u"F/c/X.TORRENT");
    EXPECT_EQ(buffer.Pop(), u"");
    EXPECT_TRUE(buffer.IsEmpty());
    // A name freed by a pop is used again.
    ASSERT_TRUE(buffer.Push(File(u"/d/x.torrent")));
    EXPECT_EQ(SubKeys(), std::vector<std::u16string>{u"x.torrent"});
}

// Links and paths far longer than the 260 units of the original buffers come back whole.
TEST_F(ShareBufferTest, LongItemsRoundTrip) {
    CRegShareBuf buffer(*store_);
    ASSERT_TRUE(buffer.Open());
    std::u16string magnet = u"magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&dn=";
    magnet.append(3000, u'n');
    for (int i = 0; i < 40; ++i)
        magnet +=
            u"&tr=udp%3A%2F%2Ftracker" + std::u16string(1, u'a' + i % 26) + u".example%3A1337";
    // The 34 folders take 121 units each with their slash, 4114 together, so the path passes 4000
    // before the file name is added.
    std::u16string path = u"/home/u";
    for (int i = 0; i < 34; ++i)
        path += u"/" + std::u16string(120, u'd');
    // The file name has 258 units, over the 255 allowed for an entry name. The second push of this
    // path must therefore cut the name to 254 units and add "0", while the stored text keeps the
    // full path.
    path += u"/" + std::u16string(250, u'f') + u".torrent";
    ASSERT_GT(magnet.size(), 4000u);
    ASSERT_GT(path.size(), 4000u);
    ASSERT_TRUE(buffer.Push({HandOffKind::kMagnet, magnet}));
    ASSERT_TRUE(buffer.Push(File(path)));
    ASSERT_TRUE(buffer.Push(File(path)));
    std::vector<std::u16string> popped;
    for (std::u16string text = buffer.Pop(); !text.empty(); text = buffer.Pop()) {
        popped.push_back(text);
    }
    ASSERT_EQ(popped.size(), 3u);
    // The magnet comes first because its entry name begins with "C", ahead of the files' "f".
    EXPECT_EQ(DecodeHandOffItem(popped[0]), (HandOffItem{HandOffKind::kMagnet, magnet}));
    EXPECT_EQ(DecodeHandOffItem(popped[1]), File(path));
    EXPECT_EQ(DecodeHandOffItem(popped[2]), File(path));
}

TEST_F(ShareBufferTest, UnreadableFirstEntryStays) {
    CRegShareBuf buffer(*store_);
    ASSERT_TRUE(buffer.Open());
    std::u16string key = std::u16string(CRegShareBuf::kBufferKey) + u"\\a.torrent";
    ASSERT_EQ(store_->CreateKey(key), RegStatus::kOk);
    // The entry holds a number where Pop expects text. It sorts before b.torrent, so it also keeps
    // the readable entry behind it from being popped. Empty text from Pop therefore does not prove
    // that the buffer is empty; IsEmpty tells the two cases apart.
    ASSERT_EQ(store_->SetDword(key, u"", 7), RegStatus::kOk);
    ASSERT_TRUE(buffer.Push(File(u"/b/b.torrent")));
    EXPECT_EQ(buffer.Pop(), u"");
    EXPECT_FALSE(buffer.IsEmpty());
    EXPECT_EQ(SubKeys().size(), 2u);
    // A second entry without any default value is no better.
    ASSERT_EQ(store_->DeleteTree(key), RegStatus::kOk);
    // The new key is named "0", which sorts ahead of b.torrent, and has no value at all.
    ASSERT_EQ(store_->CreateKey(std::u16string(CRegShareBuf::kBufferKey) + u"\\0"), RegStatus::kOk);
    EXPECT_EQ(buffer.Pop(), u"");
    EXPECT_EQ(SubKeys().size(), 2u);
}

TEST_F(ShareBufferTest, TextEndsAtItsFirstTerminator) {
    CRegShareBuf buffer(*store_);
    ASSERT_TRUE(buffer.Open());
    std::u16string key = std::u16string(CRegShareBuf::kBufferKey) + u"\\z";
    ASSERT_EQ(store_->CreateKey(key), RegStatus::kOk);
    // The explicit length carries the terminator and what follows into the store: 11 units of
    // text, 1 terminator and 4 of "junk" make 16. Without it the string would already end at the
    // terminator here.
    ASSERT_EQ(store_->SetString(key, u"", std::u16string(u"F/z.torrent\0junk", 16)),
              RegStatus::kOk);
    EXPECT_EQ(buffer.Pop(), u"F/z.torrent");
}

// Second starts push from processes of their own: each connection to the store stands for one.
TEST_F(ShareBufferTest, ConcurrentPushesOfOneNameAllLand) {
    {
        // The key must exist before the threads start, because their pushes do not create it.
        CRegShareBuf buffer(*store_);
        ASSERT_TRUE(buffer.Open());
    }
    constexpr int kPushers = 6;
    constexpr int kEach = 5;
    std::vector<std::thread> pushers;
    // Each thread writes only its own element, so the counts need no lock; they are read after the
    // joins.
    std::vector<int> failures(kPushers, 0);
    for (int p = 0; p < kPushers; ++p) {
        pushers.emplace_back([this, p, &failures] {
            std::unique_ptr<platform::RegistryStore> own =
                platform::RegistryStore::Open(folder_.File("registry.db")).store;
            if (!own) {
                // Without a connection none of this thread's pushes can happen, so all of them
                // count as failed.
                failures[static_cast<size_t>(p)] = kEach;
                return;
            }
            CRegShareBuf buffer(*own);
            for (int i = 0; i < kEach; ++i) {
                // Paths run from /p0/0/same.torrent to /p5/4/same.torrent: 30 different items that
                // all compete for one base name. The single-character digits work only while both
                // counts stay at ten or below.
                std::u16string path = u"/p" + std::u16string(1, u'0' + p) + u"/" +
                                      std::u16string(1, u'0' + i) + u"/same.torrent";
                if (!buffer.Push(File(path))) ++failures[static_cast<size_t>(p)];
            }
        });
    }
    for (std::thread& pusher : pushers)
        pusher.join();
    for (int p = 0; p < kPushers; ++p)
        EXPECT_EQ(failures[static_cast<size_t>(p)], 0) << p;

    std::vector<std::u16string> names = SubKeys();
    EXPECT_EQ(names.size(), static_cast<size_t>(kPushers * kEach));
    // Neither this object nor those in the threads call Open; pushing and popping need only the
    // key.
    CRegShareBuf buffer(*store_);
    std::vector<std::u16string> popped;
    for (std::u16string text = buffer.Pop(); !text.empty(); text = buffer.Pop()) {
        popped.push_back(text);
    }
    std::sort(popped.begin(), popped.end());
    // Since all paths differ, 30 distinct texts mean that no push overwrote another and no item
    // was popped twice.
    EXPECT_EQ(std::unique(popped.begin(), popped.end()), popped.end());
    EXPECT_EQ(popped.size(), static_cast<size_t>(kPushers * kEach));
}

}  // namespace
}  // namespace tandrel
