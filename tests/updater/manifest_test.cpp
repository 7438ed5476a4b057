/*
 * Tests how a manifest's text becomes an entry for one product, and how entries become a manifest
 * again. FindManifestEntry looks up the product in the first line and refuses an entry that lacks
 * what a later download or check needs. CheckManifest then decides whether the entry is newer than
 * the installed version. The manifests are built from strings here, so no server or file is
 * involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "updater/update_manifest.h"

namespace tandrel::updater {
namespace {

const std::string kSha(64, 'a');

// Adds a second product beside the tested one, so the entry has to be found by name.
std::string Member(const std::string& body) {
    return "{\"Tandrel\":{" + body + "},\"Other\":{\"version\":\"1\"}}";
}

std::string GoodBody() {
    return "\"version\":\"1.2.0.0\",\"link\":\"https://u.example.invalid/T.deb\",\"sha256\":\"" +
           kSha + "\",\"size\":42,\"release_note\":[\"one\",\"two\"]";
}

TEST(Manifest, ReadsTheProductsMemberFromTheFirstLine) {
    // The first line ends in CR LF and a second JSON object follows. Neither may disturb the
    // reading.
    std::optional<ManifestEntry> entry =
        FindManifestEntry(Member(GoodBody()) + "\r\n{\"ignored\":1}\n", "Tandrel");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, "1.2.0.0");
    EXPECT_EQ(entry->link, "https://u.example.invalid/T.deb");
    EXPECT_EQ(entry->sha256, kSha);
    EXPECT_EQ(entry->size, 42);
    EXPECT_EQ(entry->releaseNotes, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(CheckManifest(*entry, "1.1.9.9"));
    EXPECT_FALSE(CheckManifest(*entry, "1.2.0.0"));
}

TEST(Manifest, RefusesWhatCannotBeOfferedOrChecked) {
    const struct {
        const char* what;
        std::string manifest;
    } cases[] = {
        {"pretty-printed: the member is not on the first line",
         "{\n  \"Tandrel\": {" + GoodBody() + "}\n}\n"},
        {"no member for the product", "{\"Other\":{" + GoodBody() + "}}"},
        {"null member", "{\"Tandrel\":null}"},
        {"member is a text", "{\"Tandrel\":\"1.2\"}"},
        {"not an object", "[1,2]"},
        {"not JSON", "version=1.2"},
        {"empty file", ""},
        {"no sha256", Member("\"version\":\"2\",\"link\":\"https://h.invalid/x\",\"size\":4")},
        {"short sha256", Member("\"version\":\"2\",\"link\":\"https://h.invalid/x\",\"sha256\":"
                                "\"abc\",\"size\":4")},
        {"upper-case sha256",
         Member("\"version\":\"2\",\"link\":\"https://h.invalid/x\",\"sha256\":\"" +
                std::string(64, 'A') + "\",\"size\":4")},
        {"no size",
         Member("\"version\":\"2\",\"link\":\"https://h.invalid/x\",\"sha256\":\"" + kSha + "\"")},
        {"size 0", Member("\"version\":\"2\",\"link\":\"https://h.invalid/x\",\"sha256\":\"" +
                          kSha + "\",\"size\":0")},
        {"link to a local file",
         Member("\"version\":\"2\",\"link\":\"file:///bin/sh\",\"sha256\":\"" + kSha +
                "\",\"size\":4")},
        {"no version",
         Member("\"link\":\"https://h.invalid/x\",\"sha256\":\"" + kSha + "\",\"size\":4")},
    };
    for (const auto& c : cases) {
        std::string why;
        // Each case must fail and also say why.
        EXPECT_FALSE(FindManifestEntry(c.manifest, "Tandrel", &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(Manifest, ComposedManifestIsOneLineThatReadsBack) {
    ManifestEntry entry;
    entry.version = "3.0";
    entry.link = "http://127.0.0.1:1/T.deb";
    entry.sha256 = kSha;
    entry.size = 7;
    // Quotes have to be escaped in the JSON, and letters outside ASCII must come back unchanged.
    entry.releaseNotes = {"Grüße", "line \"two\""};
    const std::string manifest = ComposeManifest({{"Tandrel", entry}});
    // The first newline is the last character, so there is exactly one.
    EXPECT_EQ(manifest.find('\n'), manifest.size() - 1);
    std::optional<ManifestEntry> back = FindManifestEntry(manifest, "Tandrel");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->releaseNotes, entry.releaseNotes);
    EXPECT_EQ(back->size, 7);
}

TEST(Manifest, ReleaseNotesJoinWithCrLfAndNoneAfterTheLast) {
    EXPECT_EQ(JoinReleaseNotes({}), "");
    EXPECT_EQ(JoinReleaseNotes({"a"}), "a");
    // An empty note keeps its place, which gives two line ends in a row.
    EXPECT_EQ(JoinReleaseNotes({"a", "", "b"}), "a\r\n\r\nb");
}

}  // namespace
}  // namespace tandrel::updater
