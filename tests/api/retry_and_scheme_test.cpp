/*
 * Exercises the transport layer without a server that answers: the retry loop runs on scripted
 * results, and the scheme check, the file upload and the reply parser are called directly. The
 * retry cases fix which curl results lead to another attempt and how many attempts there are at
 * most. The parser cases reuse one transfer, so each parse must replace what the one before it
 * left behind.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <vector>

#include "api/transport/http_transfer.h"

namespace tandrel {
namespace {

// At most four attempts are made, and the result of the last one is returned. With four failed
// lookups the result is the lookup error, and the scripted CURLE_OK behind them is never reached.
TEST(RetryTest, RepeatsOnlyWhileTheNasCannotBeReached) {
    struct Case {
        std::vector<int> results;  // what each attempt gives
        int expectedAttempts;
        int expectedResult;
    };
    const Case cases[] = {
        {{CURLE_OK}, 1, CURLE_OK},
        {{CURLE_COULDNT_CONNECT, CURLE_COULDNT_CONNECT, CURLE_COULDNT_CONNECT, CURLE_OK},
         4,
         CURLE_OK},
        {{CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_RESOLVE_HOST, CURLE_COULDNT_RESOLVE_HOST,
          CURLE_COULDNT_RESOLVE_HOST, CURLE_OK},
         4,
         CURLE_COULDNT_RESOLVE_HOST},
        {{CURLE_COULDNT_RESOLVE_PROXY, CURLE_OPERATION_TIMEDOUT, CURLE_OK}, 3, CURLE_OK},
        {{CURLE_OPERATION_TIMEDOUT, CURLE_GOT_NOTHING}, 2, CURLE_GOT_NOTHING},
        {{CURLE_SEND_ERROR}, 1, CURLE_SEND_ERROR},  // unreachable to the envelope, not retried
        {{CURLE_HTTP_RETURNED_ERROR}, 1, CURLE_HTTP_RETURNED_ERROR},
        {{CURLE_PEER_FAILED_VERIFICATION}, 1, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Case& c : cases) {
        size_t calls = 0;
        // The checked access throws when the loop asks for more results than were scripted, so an
        // attempt too many fails the test instead of reading past the end.
        const int result = RetryWhileUnreachable([&] { return c.results.at(calls++); });
        EXPECT_EQ(calls, static_cast<size_t>(c.expectedAttempts));
        EXPECT_EQ(result, c.expectedResult);
    }
}

TEST(IsHttpsUrlTest, IsCaseSensitiveAndNeedsMoreThanSixCharacters) {
    EXPECT_TRUE(IsHttpsUrl("https://nas:443/x"));
    // Seven characters, the shortest text accepted; "https:" with six is turned down.
    EXPECT_TRUE(IsHttpsUrl("https:/"));
    EXPECT_FALSE(IsHttpsUrl("HTTPS://nas:443/x"));
    EXPECT_FALSE(IsHttpsUrl("https:"));
    EXPECT_FALSE(IsHttpsUrl("http://nas:80/x"));
    EXPECT_FALSE(IsHttpsUrl(""));
}

TEST(PostFileTest, UnreadableFileSendsNothingAndGives26) {
    HttpTransfer transfer;
    transfer.url = "http://127.0.0.1:1/apps/haulbay/upload.cgi?act=torrent-upload";
    // CURLE_READ_ERROR is 26. The file is tried before any connection: an attempt to reach port 1
    // would be expected to end in a connect error instead.
    EXPECT_EQ(transfer.PostFile("/nonexistent/dir/x.torrent", "x.torrent", "x.torrent"),
              CURLE_READ_ERROR);
    EXPECT_FALSE(transfer.replyParsed);
}

TEST(ParseReplyTest, AcceptsCommentsAndAnyRootAndRejectsDeepNesting) {
    HttpTransfer transfer;
    transfer.replyBody = "/* note */ {\"success\": true} // trailing";
    EXPECT_TRUE(transfer.ParseReply());
    EXPECT_TRUE(transfer.replyJson["success"].asBool());

    transfer.replyBody = "42";
    EXPECT_TRUE(transfer.ParseReply());

    // Nesting this deep must come back as an ordinary parse failure, without a crash or an
    // escaping exception. The null value checked afterwards shows that the 42 from the previous
    // parse is gone.
    transfer.replyBody = std::string(100000, '[');
    EXPECT_FALSE(transfer.ParseReply());
    EXPECT_TRUE(transfer.replyJson.isNull());

    // The length is given because the text contains a zero byte, at which the string would
    // otherwise end: 7 characters of JSON, the zero and 7 more make 15. What follows the complete
    // value does not spoil the parse.
    transfer.replyBody = std::string("{\"a\":1}\0garbage", 15);
    EXPECT_TRUE(transfer.ParseReply());
}

}  // namespace
}  // namespace tandrel
