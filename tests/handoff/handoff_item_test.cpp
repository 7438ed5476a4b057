/*
 * Checks the conversions an item goes through on its way into the hand-off queue, without a
 * registry store. An argument is classified as a file or magnet link, becomes tagged text that
 * decodes back to the same item, and yields a base name for its entry. The last test covers the
 * alternative names derived from that base by attempt number.
 */
#include "core/handoff/handoff_item.h"

#include <gtest/gtest.h>

#include "core/handoff/share_buffer.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

// Only a leading "magnet:" counts, in either letter case; the same word later in a path leaves the
// argument a file.
TEST(HandOffItemTest, ArgumentsAreFilesUnlessMagnetLinks) {
    EXPECT_EQ(ClassifyHandOffArgument(u"/home/u/x.torrent").kind, HandOffKind::kFile);
    EXPECT_EQ(ClassifyHandOffArgument(u"magnet:?xt=urn:btih:AB").kind, HandOffKind::kMagnet);
    EXPECT_EQ(ClassifyHandOffArgument(u"MAGNET:?xt=urn:btih:AB").kind, HandOffKind::kMagnet);
    EXPECT_EQ(ClassifyHandOffArgument(u"/tmp/magnet:odd").kind, HandOffKind::kFile);
}

TEST(HandOffItemTest, QueuedTextIsTagAndItem) {
    struct Case {
        HandOffItem item;
        std::u16string_view text;
    };
    const Case cases[] = {
        {{HandOffKind::kFile, u"/a/x.torrent"}, u"F/a/x.torrent"},
        {{HandOffKind::kMagnet, u"magnet:?xt=urn:btih:AB"}, u"Mmagnet:?xt=urn:btih:AB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeHandOffItem(c.item), c.text);
        EXPECT_EQ(DecodeHandOffItem(c.text), c.item);
    }
    // Rejected are empty text, a tag with nothing behind it, an unknown tag and a bare path, whose
    // leading slash stands where the tag belongs.
    for (std::u16string_view bad : {u"", u"F", u"X/a/x.torrent", u"/a/x.torrent"}) {
        EXPECT_FALSE(DecodeHandOffItem(bad).has_value()) << ToUtf8(bad);
    }
}

TEST(HandOffItemTest, ItemsAreQueuedUnderTheirNames) {
    const std::u16string longName(300, u'n');
    struct Case {
        const char* what;
        HandOffItem item;
        std::u16string expected;
    };
    // Only '/' splits a path, and backslashes become underscores because they separate registry
    // key levels. The topic prefix matches in either case, but the hash keeps its own:
    // "URN:BTIH:abc" gives "abc".
    const Case cases[] = {
        {"file", {HandOffKind::kFile, u"/home/u/Downloads/x.torrent"}, u"x.torrent"},
        {"relative file", {HandOffKind::kFile, u"x.torrent"}, u"x.torrent"},
        {"backslash in a Linux name",
         {HandOffKind::kFile, u"/tmp/C:\\a\\x.torrent"},
         u"C:_a_x.torrent"},
        {"folder", {HandOffKind::kFile, u"/tmp/"}, u"file"},
        {"long name", {HandOffKind::kFile, u"/tmp/" + longName}, std::u16string(255, u'n')},
        {"magnet",
         {HandOffKind::kMagnet,
          u"magnet:?dn=x&xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A&tr=u"},
         u"C12FE1C06BBA254A9DC9F519B335AA7C1367A88A"},
        {"magnet, upper case, numbered topic",
         {HandOffKind::kMagnet, u"MAGNET:?XT.1=URN:BTIH:abc"},
         u"abc"},
        {"magnet v2", {HandOffKind::kMagnet, u"magnet:?xt=urn:btmh:1220aa"}, u"1220aa"},
        {"magnet without hash", {HandOffKind::kMagnet, u"magnet:?dn=name"}, u"magnet"},
        {"magnet with an empty hash", {HandOffKind::kMagnet, u"magnet:?xt=urn:btih:"}, u"magnet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandOffBaseName(c.item), c.expected) << c.what;
}

TEST(HandOffItemTest, NameCandidatesAppendDigitsOneAfterTheOther) {
    struct Case {
        std::u16string_view base;
        int attempt;
        std::u16string expected;
    };
    // Digits replace the tail of a full-length base, so the name never grows past 255 units:
    // attempt 2 keeps 253 and adds "01".
    const std::u16string full(255, u'x');
    // Attempt n appends n digits that count up from 0 and wrap after 9, so attempt 12 ends in
    // "012345678901".
    const Case cases[] = {
        {u"x.torrent", 0, u"x.torrent"},
        {u"x.torrent", 1, u"x.torrent0"},
        {u"x.torrent", 2, u"x.torrent01"},
        {u"x.torrent", 3, u"x.torrent012"},
        {u"x.torrent", 12, u"x.torrent012345678901"},
        {full, 0, full},
        {full, 2, std::u16string(253, u'x') + u"01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CRegShareBuf::CandidateName(c.base, c.attempt), c.expected)
            << ToUtf8(c.base.substr(0, 12)) << " " << c.attempt;
    }
}

}  // namespace
}  // namespace tandrel
