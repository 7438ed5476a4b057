#pragma once
// The command line of tandrel-cli: global options, then a command and its arguments.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::cli {

struct NasAddress {
    bool https = false;
    std::string host;  // IPv6 addresses keep their brackets
    std::string port;
};

struct CliOptions {
    std::optional<NasAddress> nas;
    std::string user;
    int slot = -1;  // a saved NAS instead of --nas/--user
    std::string caFile;
    std::string pin;
    bool passwordFromStdin = false;
    bool json = false;
    bool help = false;
    std::string codePage;   // empty: the default ANSI code page
    long stallSeconds = 0;  // 0: the default
    std::string command;
    std::vector<std::string> arguments;
};

struct ParseResult {
    CliOptions options;
    std::string error;  // non-empty: a usage error
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// "http[s]://HOST[:PORT]"; the port defaults to the scheme's.
std::optional<NasAddress> ParseNasAddress(const std::string& text);

void PrintHelp(std::ostream& out);

}  // namespace tandrel::cli
