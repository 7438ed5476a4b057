// Finding the file part of a multipart upload in bodies that may be broken on purpose.

#include <gtest/gtest.h>

#include "sim/acts/upload_form.h"

namespace tandrel::sim::testing {
namespace {

// The boundary must match the one that Part writes, where two dashes come before it.
constexpr const char* kType = "multipart/form-data; boundary=XyZ";

// Builds one part without the closing "--XyZ--", which the caller adds after the last one. The
// line break after the content belongs to the next boundary and not to the content.
std::string Part(const std::string& disposition, const std::string& content) {
    return "--XyZ\r\nContent-Disposition: " + disposition + "\r\n\r\n" + content + "\r\n";
}

TEST(UploadFormTest, FindsTheFilePartWhateverComesBefore) {
    // The content has a line break followed by "--XY", which looks like the start of the boundary
    // but must not end the part. It also holds a zero byte, so the length of 9 is given; without
    // it the string would stop there.
    const std::string body =
        Part("form-data; name=\"note\"", "hello") +
        Part("form-data; name=\"t\"; filename=\"x.torrent\"", std::string("d\r\n--XY\0e", 9)) +
        "--XyZ--\r\n";
    // The second part is chosen because it has a file name, although a plain field comes first.
    const std::optional<UploadedFile> file = FindUploadedFile(kType, body);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->partName, "t");
    EXPECT_EQ(file->fileName, "x.torrent");
    EXPECT_EQ(file->content, std::string("d\r\n--XY\0e", 9));
}

TEST(UploadFormTest, AQuotedBoundaryAndAnyCaseWork) {
    // The boundary contains a space and therefore needs quotes in the content type. Header and
    // parameter names are matched in any case.
    const std::string body =
        "--b c\r\ncontent-disposition: form-data; NAME=\"f\"; FILENAME=\"\xE6\xB5\xB7.torrent\"\r\n"
        "Content-Type: application/x-bittorrent\r\n\r\nDATA\r\n--b c--\r\n";
    const std::optional<UploadedFile> file =
        FindUploadedFile("Multipart/Form-Data; boundary=\"b c\"", body);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "\xE6\xB5\xB7.torrent");
    EXPECT_EQ(file->content, "DATA");
}

TEST(UploadFormTest, WithoutAFileNameTheFirstPartCounts) {
    const std::string body = Part("form-data; name=\"a\"", "1") + "--XyZ--\r\n";
    const std::optional<UploadedFile> file = FindUploadedFile(kType, body);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->content, "1");
    // The part is still returned, with the file name left empty.
    EXPECT_TRUE(file->fileName.empty());
}

// Pairs a content type with a body, since either can be what makes the upload unreadable. The
// boundary of 71 characters, for example, is one longer than MIME allows.
struct BrokenBody {
    const char* name;
    std::string contentType;
    std::string body;
};

void PrintTo(const BrokenBody& c, std::ostream* os) {
    *os << c.name;
}

class BrokenUploadTest : public ::testing::TestWithParam<BrokenBody> {};

TEST_P(BrokenUploadTest, FindsNoFile) {
    // Damaged input gives an empty optional. That includes a part whose headers are complete but
    // whose closing boundary never comes, so cut-off content is not returned as a file.
    EXPECT_FALSE(FindUploadedFile(GetParam().contentType, GetParam().body));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, BrokenUploadTest, ::testing::Values(
    BrokenBody{"form_urlencoded", "application/x-www-form-urlencoded", "a=b"},
    BrokenBody{"no_boundary", "multipart/form-data", "--XyZ\r\n\r\nx\r\n--XyZ--"},
    BrokenBody{"empty_boundary", "multipart/form-data; boundary=", "--\r\n\r\nx\r\n----"},
    BrokenBody{"long_boundary", "multipart/form-data; boundary=" + std::string(71, 'b'),
               "--" + std::string(71, 'b') + "\r\n\r\nx\r\n--" + std::string(71, 'b') + "--"},
    BrokenBody{"other_boundary", kType, "--Other\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--Other--"},
    BrokenBody{"empty", kType, ""},
    BrokenBody{"headers_never_end", kType, "--XyZ\r\nContent-Disposition: form-data; filename=\"a\""},
    BrokenBody{"part_never_closed", kType, "--XyZ\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nabc"},
    BrokenBody{"only_the_end", kType, "--XyZ--\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

}  // namespace
}  // namespace tandrel::sim::testing
