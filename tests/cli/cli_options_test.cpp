/*
 * Checks the parsing that happens before tandrel-cli contacts a NAS, without starting a process or
 * a server. ParseNasAddress yields either a split address or nothing, while ParseCommandLine
 * reports a refusal through a non-empty error text beside its options. Both are driven with small
 * inputs, and each failure message shows the text or the error where one is at hand.
 */
#include "tools/tandrel-cli/cli_options.h"

#include <gtest/gtest.h>

namespace tandrel::cli {
namespace {

TEST(ParseNasAddressTest, AcceptsHttpAndHttpsWithOrWithoutPort) {
    struct Case {
        std::string text;
        bool valid;
        bool https;
        std::string host;
        std::string port;
    };
    // A missing port follows the scheme, 80 for http and 443 for https. A lone trailing slash is
    // accepted but a path is not. An IPv6 host needs its brackets, which stay in `host`; without
    // them the colon before the port could not be told from those of the address.
    const Case cases[] = {
        {"http://127.0.0.1:8080", true, false, "127.0.0.1", "8080"},
        {"https://nas.lan:8001/", true, true, "nas.lan", "8001"},
        {"http://nas", true, false, "nas", "80"},
        {"https://nas", true, true, "nas", "443"},
        {"https://[::1]:9443", true, true, "[::1]", "9443"},
        {"http://::1:80", false, false, "", ""},
        {"ftp://nas:21", false, false, "", ""},
        {"http://:80", false, false, "", ""},
        {"http://nas:0", false, false, "", ""},
        {"http://nas:70000", false, false, "", ""},
        {"http://nas:80/path", false, false, "", ""},
        {"http://user@nas:80", false, false, "", ""},
        {"nas:80", false, false, "", ""},
    };
    for (const Case& c : cases) {
        const auto address = ParseNasAddress(c.text);
        ASSERT_EQ(address.has_value(), c.valid) << c.text;
        // Refused addresses have no parts to compare, so the empty columns of their rows are never
        // read.
        if (!address) continue;
        EXPECT_EQ(address->https, c.https) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
}

TEST(ParseCommandLineTest, ReadsOptionsAndCommand) {
    const ParseResult r = ParseCommandLine(
        {"--nas", "https://nas:8001", "--user", "bob", "--pin", "sha256//abc=", "--json", "test"});
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.options.user, "bob");
    EXPECT_EQ(r.options.pin, "sha256//abc=");
    EXPECT_TRUE(r.options.json);
    EXPECT_EQ(r.options.command, "test");
}

TEST(ParseCommandLineTest, RefusesWhatItCannotUse) {
    // A password is refused as an argument in both spellings, with a space and with "=". An option
    // that lacks its value and an entirely empty command line must also give an error.
    const std::vector<std::vector<std::string>> bad = {
        {"--nas", "http://n:1", "--user", "u", "--password", "x", "test"},
        {"--nas", "http://n:1", "--user", "u", "--password=x", "test"},
        {"--nas", "http://n:1", "--user", "u", "--cafile", "a", "--pin", "sha256//x", "test"},
        {"--nas", "http://n:1", "--pin", "md5//x", "test"},
        {"--nas", "http://n:1", "frobnicate"},
        {"--nas"},
        {"--bogus", "test"},
        {"--timeout", "0", "test"},
        {},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(ParseCommandLine(args).error.empty());
    }
}

}  // namespace
}  // namespace tandrel::cli
