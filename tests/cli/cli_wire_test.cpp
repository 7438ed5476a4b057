// What tandrel-cli puts on the wire for each command, read from the simulated NAS's request log:
// the act, and the raw body or query bytes. The bytes are checked whatever the NAS answers.

#include <gtest/gtest.h>

#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"

namespace tandrel::testing {
namespace {

// Each test gets a fixture with its own simulator. A test calls Cli to run one command to its end,
// then reads that run's traffic through SentActs and LoggedOut.
class CliWireTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SimConfig config;
        config.httpsPort = -1;
        // Cli logs in with this same name and password, so the two places must change together.
        config.accounts.push_back({"carol", "pw", true, false});
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(sim_->Start(&error)) << error;
    }
    ProcessResult Cli(std::vector<std::string> args, std::vector<std::string> env = {},
                      const std::string& input = {}) {
        // The log is emptied before each run, so a test that calls Cli several times sees only the
        // requests of the latest command. Results of an earlier run must be read before the next
        // call.
        sim_->ClearRequests();
        std::vector<std::string> all = {
            "--nas", "http://127.0.0.1:" + std::to_string(sim_->httpPort()), "--user", "carol"};
        // The connection options come first and the command with its own options follows them.
        all.insert(all.end(), args.begin(), args.end());
        // The password goes through the environment, not the arguments. RunProcess drops an
        // inherited TANDREL_PASSWORD, so this value is the one that counts.
        env.push_back("TANDREL_PASSWORD=pw");
        return RunProcess(TANDREL_CLI_PATH, all, env, input);
    }
    // The acts that reached the NAS after the login chain, in order, with their bodies (POST)
    // or their queries without the session id (GET).
    std::vector<std::pair<std::string, std::string>> SentActs() const {
        std::vector<std::pair<std::string, std::string>> acts;
        for (const sim::LoggedRequest& r : sim_->Requests()) {
            // These acts are dropped wherever they occur in the log, so a test that needs to prove
            // there was no contact at all must look at Requests() itself.
            if (r.act == "login" || r.act == "app-info-installed" ||
                r.act == "chk-app-accessible" || r.act == "logout") {
                continue;
            }
            std::string sent = r.body;
            if (r.method == "GET") {
                sent = r.query;
                const size_t sid = sent.find("&sid=");
                if (sid != std::string::npos) {
                    // The search starts one past the ampersand of "&sid=", or it would find that
                    // same one. In "act=get_tree&sid=ab12&node=x" sid is 12 and end is 21, so nine
                    // characters go and "act=get_tree&node=x" stays. When the session id is the
                    // last parameter, everything from its ampersand on is erased.
                    const size_t end = sent.find('&', sid + 1);
                    sent.erase(sid, end == std::string::npos ? std::string::npos : end - sid);
                }
            }
            acts.emplace_back(r.act, sent);
        }
        return acts;
    }
    // True only when logout is the very last request of the run; an empty log counts as not logged
    // out.
    bool LoggedOut() const {
        const auto requests = sim_->Requests();
        return !requests.empty() && requests.back().act == "logout";
    }
    std::unique_ptr<sim::NasSimulator> sim_;
};

using ActList = std::vector<std::pair<std::string, std::string>>;

// Ids with the HF prefix go to the download acts without the prefix, plain ids to the torrent
// acts, and each kind is joined with commas into one request.
TEST_F(CliWireTest, TaskOperationsSendOneActPerKindOfId) {
    struct Case {
        std::vector<std::string> args;
        ActList acts;
    };
    // The torrent act comes first even when an HF id is given first: "HF5 7" sends torrent-remove
    // for 7, then download-delete for 5. Within a kind the ids keep their given order. Removal
    // sends mode=0, or mode=1 with --with-data. The queue has no download act, so HF3 is left out
    // and only 12,15 is sent.
    const Case cases[] = {
        {{"start", "4", "9", "HF2"}, {{"torrent-start", "id=4,9"}, {"download-start", "id=2"}}},
        {{"start", "HF3", "HF7"}, {{"download-start", "id=3,7"}}},
        {{"pause", "12", "HF1", "15"}, {{"torrent-stop", "id=12,15"}, {"download-stop", "id=1"}}},
        {{"remove", "4", "HF2"},
         {{"torrent-remove", "id=4&mode=0"}, {"download-delete", "id=2&mode=0"}}},
        {{"remove", "--with-data", "HF5", "7"},
         {{"torrent-remove", "id=7&mode=1"}, {"download-delete", "id=5&mode=1"}}},
        {{"queue", "up", "12", "HF3", "15"}, {{"torrent-queue", "id=12,15&direction=up"}}},
        {{"queue", "down", "3"}, {{"torrent-queue", "id=3&direction=down"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult r = Cli(c.args);
        // The vectors are compared whole, so an extra, missing or reordered act fails the row.
        EXPECT_EQ(SentActs(), c.acts) << r.err;
        EXPECT_TRUE(LoggedOut());
    }
}

TEST_F(CliWireTest, QueueWithOnlyHttpFtpIdsSendsNothing) {
    const ProcessResult r = Cli({"queue", "up", "HF1", "HF2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The raw log is checked because SentActs would hide a login; the command must succeed without
    // even logging in.
    EXPECT_TRUE(sim_->Requests().empty());
}

TEST_F(CliWireTest, MalformedIdsAndOptionsAreUsageErrorsWithoutContact) {
    // Several rows carry an ampersand inside a value. Sent unescaped, "4&mode=1" would add a
    // second parameter to the request, so the command has to refuse it.
    const std::vector<std::vector<std::string>> cases = {
        {"start"},
        {"start", "4&mode=1"},
        {"remove", "--with-dat", "4"},
        {"queue", "sideways", "4"},
        {"list", "--sort", "name&x=1"},
        {"list", "--order", "up"},
        {"info", "1", "2"},
        {"rss", "items", "1&x"},
        {"rss", "remove", "x"},
        {"folders", "mkdir", "/Download", "a/b"},
        {"prefs", "set", "port=65535"},
        {"links", "add", "HTTP://h/f"},
        {"links", "add", "--link-user", "u", "thunder://abc"},
        {"search", "results", "a&b"},
    };
    for (const auto& args : cases) {
        // The bare "start" row has no second argument, so args[1] may be read only after the size
        // check.
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        const ProcessResult r = Cli(args);
        // Exit code 2 marks a usage error, and the empty log shows that the arguments were checked
        // before the login.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(sim_->Requests().empty());
    }
}

TEST_F(CliWireTest, ListSendsFilterEscapedAndOnlyKnownSortKeys) {
    Cli({"list"});
    // Without options the filter is still sent, empty, and the order is position ascending.
    EXPECT_EQ(SentActs(),
              (ActList{{"torrent-list", "act=torrent-list&filter=&sortby=position&orderby=asc"}}));
    Cli({"list", "--filter", "a&b c+d", "--sort", "name", "--order", "desc"});
    // A space becomes %20 and a literal plus becomes %2B, so the two stay distinct even for a
    // receiver that reads a plus as a space.
    EXPECT_EQ(SentActs(),
              (ActList{{"torrent-list",
                        "act=torrent-list&filter=a%26b%20c%2Bd&sortby=name&orderby=desc"}}));
    // A filter in Japanese reaches the NAS as UTF-8, percent-escaped by the transport.
    Cli({"list", "--filter", "\xE6\xB5\xB7"});
    const ActList acts = SentActs();
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_NE(acts[0].second.find("filter="), std::string::npos);
    // The first ampersand after the filter must be the one that starts sortby, so the escaped text
    // has not split into further parameters.
    EXPECT_EQ(acts[0].second.find('&', acts[0].second.find("filter=")),
              acts[0].second.find("&sortby=position"));
}

TEST_F(CliWireTest, LinksAddComposesOneDownloadAdd) {
    // The link password contains "&auth_enabled=false" to prove that a value cannot turn into a
    // field of its own.
    ProcessResult r = Cli({"links", "add", "--dir", "/Download/In & Out", "--link-user", "ann&co",
                           "http://h/a b", "ftp://h/c?x=1&y=2"},
                          {"TANDREL_LINK_PASSWORD=p+w&auth_enabled=false"});
    // Both links travel in one url value, each ended by a line feed (%0A), the last one included.
    // An ampersand inside a link is escaped while its equals sign stays as it is.
    EXPECT_EQ(SentActs(),
              (ActList{{"download-add",
                        "url=http%3A%2F%2Fh%2Fa%20b%0Aftp%3A%2F%2Fh%2Fc%3Fx=1%26y=2%0A&"
                        "save_to=%2FDownload%2FIn%20%26%20Out&auth_enabled=true&"
                        "auth_account=ann%26co&auth_password=p%2Bw%26auth_enabled=false"}}))
        << r.err;
    // The link password is never printed.
    EXPECT_EQ(r.out.find("p+w"), std::string::npos);
    EXPECT_EQ(r.err.find("p+w"), std::string::npos);

    r = Cli({"links", "add", "--dir", "/Download", "THUNDER://QUFodHRw", "qqdl://x"});
    // The scheme keeps its upper case, and without a link user the account and password fields are
    // still sent, empty.
    EXPECT_EQ(SentActs(),
              (ActList{{"download-add",
                        "url=THUNDER%3A%2F%2FQUFodHRw%0Aqqdl%3A%2F%2Fx%0A&save_to=%2FDownload&"
                        "auth_enabled=false&auth_account=&auth_password="}}))
        << r.err;

    // NAS password first, then the link password, both from standard input.
    r = Cli({"--password-stdin", "links", "add", "--dir", "/D", "--link-user", "u",
             "--link-password-stdin", "ftp://h/f"},
            {}, "pw\nsecret&1\n");
    // TANDREL_PASSWORD is set here too. If the first input line were not consumed as the NAS
    // password, the link password would come out as "pw" instead of "secret&1".
    EXPECT_EQ(SentActs(), (ActList{{"download-add",
                                    "url=ftp%3A%2F%2Fh%2Ff%0A&save_to=%2FD&auth_enabled=true&"
                                    "auth_account=u&auth_password=secret%261"}}))
        << r.err;
}

TEST_F(CliWireTest, AddByUrlSendsTheLinkEscapedInOneValue) {
    Cli({"add", "--dir", "/Download", "magnet:?xt=urn:btih:0123456789abcdef&dn=A+B&tr=x"});
    const ActList acts = SentActs();
    ASSERT_FALSE(acts.empty());
    // Only the first act is compared, so further requests may follow it. The link's own ampersands
    // are escaped, which keeps dn and tr inside the url value.
    EXPECT_EQ(acts[0], (std::pair<std::string, std::string>{
                           "torrent-add-url",
                           "url=magnet%3A%3Fxt=urn%3Abtih%3A0123456789abcdef%26dn=A%2BB%26tr=x"}));
}

TEST_F(CliWireTest, RssFolderAndSearchBodies) {
    struct Case {
        std::vector<std::string> args;
        ActList acts;
    };
    // An empty second string stands for a request with no body, or for a GET with nothing left in
    // its query once the session id is removed.
    const Case cases[] = {
        {{"rss", "add", "Tom & Jerry", "http://f/rss?a=1&b=2"},
         {{"rss-feed-add", "title=Tom%20%26%20Jerry&url=http%3A%2F%2Ff%2Frss%3Fa=1%26b=2"}}},
        {{"rss", "remove", "3"}, {{"rss-feed-delete", "id=3"}}},
        {{"rss", "filters"}, {{"rss-filter-list", ""}}},
        {{"folders", "ls"}, {{"get_tree", "act=get_tree&node=share_folders"}}},
        {{"folders", "ls", "/Download/Films 2014"},
         {{"get_tree", "act=get_tree&node=%2FDownload%2FFilms%202014"}}},
        {{"folders", "mkdir", "/Download", "New & 100%"},
         {{"createdir", "dest_path=%2FDownload&dest_folder=New%20%26%20100%25"}}},
        {{"search", "delete", "big & small"},
         {{"torrent-search-delete", "query=big%20%26%20small"}}},
        {{"search", "list"}, {{"torrent-search-index", ""}}},
        {{"prefs", "get"}, {{"get-pref", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProcessResult r = Cli(c.args);
        const ActList acts = SentActs();
        // This has to be fatal: with fewer acts than expected, the iterator range below would run
        // past the end.
        ASSERT_GE(acts.size(), c.acts.size()) << r.err;
        // Only the leading acts are compared, so a command may send more requests after the
        // expected ones.
        EXPECT_EQ(ActList(acts.begin(), acts.begin() + static_cast<std::ptrdiff_t>(c.acts.size())),
                  c.acts);
        EXPECT_TRUE(LoggedOut());
    }
}

}  // namespace
}  // namespace tandrel::testing
