/*
 * Runs finished requests through the reply checks without a network: each test fills in a
 * request's transfer result, body and HTTP status by hand, then reads back what the check left in
 * the request and its session. The large table covers CheckReply, which decides between success, a
 * failure message for the act, and a changed session status that may also end the login. The later
 * tests take its parts one at a time: the limit on costly replies, the message for each kind of
 * act, and the status number read from an HTML title.
 */
#include "api/request/reply_check.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using S = ConnectionStatus;
using K = RequestKind;

// One row of the table. Rows are filled by position, so a new field belongs at the end with a
// default, or the values of the existing rows shift.
struct EnvelopeCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores only, as googletest demands.
    const char* name;
    K kind;
    // A CURLcode kept as an int. The rows written with 0 mean CURLE_OK, the one value for which
    // the test parses the body.
    int transferResult;
    std::string body;
    bool success;
    S status;
    // 0 when no message is expected, as in the rows where the session status alone tells the
    // outcome.
    int failureMessage;
    // Only a whole JSON number counts: 5019 is kept, while "5019" as a string and 5019.5 both read
    // as 0 and leave the act with its general message.
    int errorCode;
    bool stillLoggedIn;
    // Counts when the body is not JSON: an empty body is ReplyUnreadable with 200 but ErrorPage
    // with 302, while a JSON success sent with 500 still succeeds.
    long httpStatus = 200;
    bool deadlinePassed = false;  // the transfer's own account of why it failed
    // Splits CURLE_WRITE_ERROR in two: with the flag the session becomes ReplyTooLarge and the
    // login ends, without it only the act fails and the session stays Connected.
    bool replyTooLarge = false;
};

// Adds nothing to the fixture, since each row builds its own session in the test body.
class CheckReplyTest : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(CheckReplyTest, ClassifiesTheOutcome) {
    const EnvelopeCase& c = GetParam();
    NasSession session;
    // The session starts logged in and Connected, so a lost login shows as a change and an
    // untouched status can be told from one that was set.
    session.MarkLoggedIn(u"sid1", false);
    session.SetStatus(S::Connected);
    ApiRequest request(session, c.kind);
    request.transferResult = c.transferResult;
    request.transfer->replyBody = c.body;
    request.transfer->httpStatus = c.httpStatus;
    request.transfer->deadlinePassed = c.deadlinePassed;
    request.transfer->replyTooLarge = c.replyTooLarge;
    // After a failed transfer nothing is parsed, so the outcome has to come from the transfer
    // result and the two flags.
    if (c.transferResult == CURLE_OK) request.transfer->ParseReply();

    // Has to run before the other checks, which read what it wrote to the request and the session.
    EXPECT_EQ(CheckReply(request), c.success);
    EXPECT_EQ(request.success, c.success);
    EXPECT_EQ(session.status(), c.status);
    EXPECT_EQ(request.failureMessage, c.failureMessage);
    EXPECT_EQ(request.errorCode, c.errorCode);
    EXPECT_EQ(session.loggedIn(), c.stillLoggedIn);
    // The session id must go together with the login: a logged-out session that kept its id would
    // fail here.
    EXPECT_EQ(session.sessionId().empty(), !c.stillLoggedIn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CheckReplyTest, ::testing::Values(
    EnvelopeCase{"success", K::TorrentStart, 0, R"({"success":true})", true, S::Connected, 0, 0, true},
    EnvelopeCase{"no_success_member", K::TorrentStart, 0, R"({"x":1})", false, S::Connected, failure::kTorrentStart, 0, true},
    EnvelopeCase{"success_of_wrong_type", K::TorrentStart, 0, R"({"success":"true"})", false, S::Connected, failure::kTorrentStart, 0, true},
    EnvelopeCase{"error_code_string_reads_0", K::TorrentAdd, 0, R"({"success":false,"error_code":"5019"})", false, S::Connected, failure::kTorrentAdd, 0, true},
    EnvelopeCase{"error_code_fraction_reads_0", K::TorrentAdd, 0, R"({"success":false,"error_code":5019.5})", false, S::Connected, failure::kTorrentAdd, 0, true},
    EnvelopeCase{"torrent_add_listed", K::TorrentAdd, 0, R"({"success":false,"error_code":5019})", false, S::Connected, failure::kTorrentAlreadyListed, 5019, true},
    EnvelopeCase{"torrent_add_volume_full", K::TorrentAdd, 0, R"({"success":false,"error_code":5605})", false, S::Connected, failure::kVolumeFull, 5605, true},
    EnvelopeCase{"session_expired", K::TorrentAdd, 0, R"({"success":false,"error_code":5000})", false, S::SessionLost, 0, 5000, false},
    EnvelopeCase{"torrent_stop_failure", K::TorrentStop, 0, R"({"success":false})", false, S::Connected, failure::kTorrentStop, 0, true},
    EnvelopeCase{"html_404", K::TorrentList, 0, "<html><head><title>404 Not Found</title></head></html>", false, S::AppMissing, 0, 0, true},
    EnvelopeCase{"html_404_without_title", K::TorrentList, 0, "<html><body>gone</body></html>", false, S::ErrorPage, 0, 0, false, 404},
    EnvelopeCase{"html_500", K::TorrentList, 0, "<html><head><title>500 Internal Server Error</title></head></html>", false, S::ErrorPage, 0, 0, false, 500},
    EnvelopeCase{"html_without_title", K::TorrentList, 0, "<html><body>oops</body></html>", false, S::ErrorPage, 0, 0, false},
    EnvelopeCase{"markup_after_blanks", K::TorrentList, 0, " \r\n<?xml version=\"1.0\"?><error/>", false, S::ErrorPage, 0, 0, false},
    EnvelopeCase{"redirect_without_body", K::TorrentList, 0, "", false, S::ErrorPage, 0, 0, false, 302},
    EnvelopeCase{"text_with_error_status", K::TorrentList, 0, "Internal error", false, S::ErrorPage, 0, 0, false, 500},
    EnvelopeCase{"json_with_error_status_reads_the_envelope", K::TorrentStart, 0, R"({"success":true})", true, S::Connected, 0, 0, true, 500},
    EnvelopeCase{"cut_off_json", K::TorrentList, 0, R"({"success":true,"total":)", false, S::ReplyUnreadable, 0, 0, false},
    EnvelopeCase{"number_beyond_range", K::TorrentList, 0, R"({"success":true,"total":1e999})", false, S::ReplyUnreadable, 0, 0, false},
    EnvelopeCase{"empty_reply", K::TorrentList, 0, "", false, S::ReplyUnreadable, 0, 0, false},
    EnvelopeCase{"plain_text", K::TorrentList, 0, "Service restarting", false, S::ReplyUnreadable, 0, 0, false},
    EnvelopeCase{"refused", K::TorrentList, CURLE_COULDNT_CONNECT, "", false, S::Unreachable, 0, 0, false},
    EnvelopeCase{"http_error", K::TorrentList, CURLE_HTTP_RETURNED_ERROR, "", false, S::Unreachable, 0, 0, false},
    EnvelopeCase{"send_error", K::TorrentList, CURLE_SEND_ERROR, "", false, S::Unreachable, 0, 0, false},
    EnvelopeCase{"timed_out", K::TorrentList, CURLE_OPERATION_TIMEDOUT, "", false, S::Unreachable, 0, 0, false},
    EnvelopeCase{"past_the_deadline", K::TorrentList, CURLE_OPERATION_TIMEDOUT, "", false, S::TooSlow, 0, 0, false, 200, true},
    EnvelopeCase{"above_the_reply_cap", K::TorrentList, CURLE_WRITE_ERROR, "", false, S::ReplyTooLarge, 0, 0, false, 200, false, true},
    EnvelopeCase{"other_write_error", K::TorrentRemove, CURLE_WRITE_ERROR, "", false, S::Connected, failure::kTorrentRemove, 0, true},
    EnvelopeCase{"upload_file_unreadable", K::TorrentUpload, CURLE_READ_ERROR, "", false, S::Connected, failure::kUploadFileUnreadable, 0, true},
    EnvelopeCase{"other_transfer_error", K::TorrentRemove, CURLE_GOT_NOTHING, "", false, S::Connected, failure::kTorrentRemove, 0, true},
    EnvelopeCase{"certificate_untrusted", K::TorrentList, CURLE_PEER_FAILED_VERIFICATION, "", false, S::CertificateUntrusted, 0, 0, false},
    EnvelopeCase{"ca_store_unreadable", K::TorrentList, CURLE_SSL_CACERT_BADFILE, "", false, S::CertificateStoreUnreadable, 0, 0, false},
    EnvelopeCase{"certificate_changed", K::TorrentList, CURLE_SSL_PINNEDPUBKEYNOTMATCH, "", false, S::CertificateChanged, 0, 0, false},
    EnvelopeCase{"login_refused", K::Login, 0, R"({"success":false,"error_code":5100})", false, S::LoginRefused, 0, 5100, true},
    EnvelopeCase{"login_other_transfer_error", K::Login, CURLE_SSL_CONNECT_ERROR, "", false, S::LoginRefused, 0, 0, true},
    EnvelopeCase{"app_check_refused", K::AppInfoInstalled, 0, R"({"success":false})", false, S::AppMissing, 0, 0, true}),
    [](const auto& testInfo) { return testInfo.param.name; });
// clang-format on

// A reply that would cost more to read than allowed is refused before a reader takes it.
TEST(CheckReplyCostTest, AReplyOfTooManyValuesIsTooLarge) {
    NasSession session;
    session.MarkLoggedIn(u"sid1", false);
    session.SetStatus(S::Connected);
    ApiRequest request(session, K::TorrentList);
    const reply::ReadLimits limits;
    std::string& body = request.transfer->replyBody;
    body = R"({"success":true,"files":[)";
    // The loop writes mostValues zeros and the closing line one more, so the array alone is over
    // the limit whatever its size. With a limit of 3 it would be [0,0,0,0].
    for (size_t i = 0; i < limits.mostValues; ++i)
        body += "0,";
    body += "0]}";
    // The test has not called ParseReply, so the refusal seen below comes from CheckReply's own
    // reading of the body.
    EXPECT_FALSE(CheckReply(request));
    EXPECT_EQ(session.status(), S::ReplyTooLarge);
    EXPECT_FALSE(session.loggedIn());
    // The body is well-formed JSON, so the reason has to be its cost and not its syntax. The
    // refused document must also hold no storage afterwards.
    EXPECT_EQ(request.transfer->replyJson.refusal(), reply::Document::Refusal::TooCostly);
    EXPECT_EQ(request.transfer->replyJson.capacity(), 0u);
}

TEST(MapFailureTest, EveryKindGetsItsMessage) {
    struct Case {
        K kind;
        int messageId;  // 0: the failed act shows nothing
    };
    const Case cases[] = {
        {K::SetPref, 284},        {K::SchedulerSet, 284},    {K::RssFeedEdit, 284},
        {K::TorrentStop, 0},      {K::TorrentStart, 267},    {K::TorrentSet, 286},
        {K::SearchRequest, 269},  {K::SearchDelete, 270},    {K::TorrentUpload, 281},
        {K::TorrentAdd, 252},     {K::TorrentAddUrl, 282},   {K::TorrentRemove, 266},
        {K::RssFeedAdd, 271},     {K::RssFeedDelete, 272},   {K::RssItemList, 273},
        {K::RssFilterList, 285},  {K::RssFilterDelete, 275}, {K::RssFilterAdd, 274},
        {K::DownloadAdd, 276},    {K::DownloadStop, 0},      {K::DownloadStart, 278},
        {K::DownloadDelete, 277}, {K::TorrentList, 0},       {K::TorrentQueue, 0},
        {K::GetTree, 0},          {K::CreateDir, 0},         {K::RssFilterEdit, 0},
        {K::SearchResponse, 0},   {K::PrefBundle, 0},        {K::Logout, 0},
    };
    for (const Case& c : cases) {
        NasSession session;
        session.SetStatus(S::Connected);
        ApiRequest request(session, c.kind);
        // A code with no message of its own in these tests, unlike 5019 or 5605 for TorrentAdd, so
        // the message has to follow from the kind.
        request.errorCode = 1234;
        MapFailure(request);
        // The request holds a failure constant, which FailureMessageId turns into the text id that
        // the table lists.
        EXPECT_EQ(FailureMessageId(request.failureMessage), c.messageId)
            << "kind " << static_cast<int>(c.kind);
        // A failed act is no outage: choosing its message must leave the connection status alone.
        EXPECT_EQ(session.status(), S::Connected);
    }
}

// The digits must start right after the tag and run up to a blank, the next tag or the end: "404"
// alone counts, "4o4" does not. A number too large for an int gives no status, and the first title
// wins over a later one.
TEST(ReadHtmlStatusTest, ReadsTheNumberAtTheStartOfTheTitle) {
    struct Case {
        std::string body;
        std::optional<int> status;
    };
    const Case cases[] = {
        {"<html><title>404 Not Found</title>", 404},
        {"<title>500 Internal Server Error</title>", 500},
        {"<title>404</title>", 404},
        {"<title>404", 404},
        {"<TITLE>404 Not Found</TITLE>", std::nullopt},  // the tag is looked for as written
        {"<title>Not Found</title>", std::nullopt},
        {"<title> 404</title>", std::nullopt},
        {"<title>4o4 x</title>", std::nullopt},
        {"<title>99999999999999 x</title>", std::nullopt},
        {"no title here", std::nullopt},
        {"", std::nullopt},
        {"<title>200 OK</title><title>404 x</title>", 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadHtmlStatus(c.body), c.status) << c.body;
    }
}

}  // namespace
}  // namespace tandrel
