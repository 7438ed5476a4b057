#include "tools/tandrel-cli/cli_options.h"

#include <charconv>
#include <ostream>

#include "tools/tandrel-cli/command_table.h"

namespace tandrel::cli {
namespace {

bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<NasAddress> ParseNasAddress(const std::string& text) {
    NasAddress address;
    std::string rest;
    if (text.rfind("https://", 0) == 0) {
        address.https = true;
        rest = text.substr(8);
    } else if (text.rfind("http://", 0) == 0) {
        rest = text.substr(7);
    } else {
        return std::nullopt;
    }
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) return std::nullopt;

    size_t portColon = std::string::npos;
    // Colons inside the brackets belong to the address, so the port colon is looked for only right
    // after the closing one. In "[::1]:8080" the bracket closes at 4 and the colon is at 5, giving
    // host "[::1]" and port "8080". A close at position 1 means empty brackets.
    if (rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos || close == 1) return std::nullopt;
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') return std::nullopt;
            portColon = close + 1;
        }
    } else {
        portColon = rest.find(':');
        if (portColon != std::string::npos && rest.find(':', portColon + 1) != std::string::npos) {
            return std::nullopt;  // a bare IPv6 address needs brackets
        }
    }
    if (portColon == std::string::npos) {
        address.host = rest;
        address.port = address.https ? "443" : "80";
    } else {
        address.host = rest.substr(0, portColon);
        address.port = rest.substr(portColon + 1);
        // The order matters: std::stoi throws on text without digits or on a value beyond int, so
        // the digit and length checks must come first. Five digits reach 99999 at most, which the
        // last test cuts to 65535.
        if (!AllDigits(address.port) || address.port.size() > 5 || std::stoi(address.port) == 0 ||
            std::stoi(address.port) > 65535) {
            return std::nullopt;
        }
    }
    if (address.host.empty()) return std::nullopt;
    return address;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CliOptions& o = result.options;
    size_t i = 0;
    // Fetches the value of the current option and moves i onto it, so the loop's own increment
    // then passes over it. The next argument is taken as it is, even if it starts with a dash. On
    // failure the error is already set and the caller just returns.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            result.error = name + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        // Stays bound to the option's own text after value() has moved i.
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--password-stdin") {
            o.passwordFromStdin = true;
        } else if (a == "--nas") {
            auto v = value(a);
            if (!v) return result;
            o.nas = ParseNasAddress(*v);
            if (!o.nas) {
                result.error =
                    "--nas wants http://HOST:PORT or https://HOST:PORT, not '" + *v + "'";
                return result;
            }
        } else if (a == "--slot") {
            auto v = value(a);
            if (!v) return result;
            if (*v != "0" && *v != "1" && *v != "2") {
                result.error = "--slot wants 0, 1 or 2";
                return result;
            }
            // The check above leaves a single character from 0 to 2, so subtracting '0' gives the
            // slot number.
            o.slot = (*v)[0] - '0';
        } else if (a == "--user") {
            auto v = value(a);
            if (!v) return result;
            o.user = *v;
        } else if (a == "--cafile") {
            auto v = value(a);
            if (!v) return result;
            o.caFile = *v;
        } else if (a == "--pin") {
            auto v = value(a);
            if (!v) return result;
            // The prefix is 8 characters long, so a size of 8 means nothing follows it.
            if (v->rfind("sha256//", 0) != 0 || v->size() == 8) {
                result.error = "--pin wants sha256//BASE64";
                return result;
            }
            o.pin = *v;
        } else if (a == "--codepage") {
            auto v = value(a);
            if (!v) return result;
            o.codePage = *v;
        } else if (a == "--timeout") {
            auto v = value(a);
            if (!v) return result;
            long seconds = 0;
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
            // Requires the number to use up the whole text, so "30s" is refused. Zero is refused
            // too, because stallSeconds 0 stands for the default.
            if (ec != std::errc{} || p != v->data() + v->size() || seconds <= 0) {
                result.error = "--timeout wants a positive number of seconds";
                return result;
            }
            // The value is not zero here, so CliContext::Settings will apply it.
            o.stallSeconds = seconds;
        } else if (a == "--password" || a.rfind("--password=", 0) == 0) {
            // Refused in both spellings and also after the command, since this branch comes before
            // the one that collects arguments. The message does not repeat the text given.
            result.error =
                "passwords are never taken from arguments: set TANDREL_PASSWORD or use "
                "--password-stdin";
            return result;
        } else if (!a.empty() && a[0] == '-' && o.command.empty()) {
            result.error = "unknown option " + a;
            return result;
        } else if (o.command.empty()) {
            o.command = a;
        } else {
            o.arguments.push_back(a);
        }
    }
    // Help skips the checks below, so it works without a command. An error met while walking the
    // arguments has already returned by then.
    if (o.help) return result;
    // Needs the finished walk, because --slot may stand before or after the options it excludes.
    if (o.slot >= 0 && (o.nas || !o.user.empty())) {
        result.error = "--slot takes the place of --nas and --user";
    } else if (!o.caFile.empty() && !o.pin.empty()) {
        result.error = "--cafile and --pin exclude each other";
    } else if (o.command.empty()) {
        result.error = "no command given";
    } else if (!FindCommand(o.command)) {
        result.error = "unknown command '" + o.command + "'";
    }
    return result;
}

void PrintHelp(std::ostream& out) {
    out << "Usage: tandrel-cli --nas http[s]://HOST:PORT --user NAME [options] COMMAND [ARGS]\n"
           "       tandrel-cli --slot N [options] COMMAND [ARGS]\n"
           "\n"
           "Drives the download application of a NAS over its web API.\n"
           "\n"
           "Options:\n"
           "  --nas URL           the NAS: http://HOST:PORT or https://HOST:PORT\n"
           "  --user NAME         the account to log in with\n"
           "  --slot N            use the saved NAS of slot N (0, 1 or 2) instead of --nas\n"
           "                      and --user (see 'nas list')\n"
           "  --password-stdin    read the password from the first line of standard input\n"
           "                      (otherwise from the environment variable TANDREL_PASSWORD;\n"
           "                      never from an argument)\n"
           "  --cafile FILE       trust the certificate authority in FILE for this NAS, besides\n"
           "                      the system's authorities\n"
           "  --pin sha256//B64   trust this NAS's own public key (the pin printed when a\n"
           "                      certificate is refused); excludes --cafile\n"
           "  --codepage NAME     8-bit code page of the NAS's non-UTF-8 texts\n"
           "                      (default WINDOWS-1252)\n"
           "  --timeout SECONDS   give up on a NAS that sends nothing for this long (default "
           "120),\n"
           "                      or on an exchange that takes twice as long\n"
           "  --json              machine-readable output on standard output\n"
           "  --help              this text\n"
           "\n"
           "Commands:\n";
    for (const CommandInfo& c : Commands()) {
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    }
    out << "\n"
           "Exit codes:\n"
           "  0   success\n"
           "  1   an act failed (its message on standard error)\n"
           "  2   usage error\n"
           "  10+ connection failure, 10 + the connection status:\n"
           "      12 NAS unreachable, 13 login refused, 15 Haulbay missing or disabled,\n"
           "      16 no right to use Haulbay, 17 session lost,\n"
           "      18 certificate not trusted, 19 certificate differs from the pinned key,\n"
           "      20 the system's trusted authorities could not be read,\n"
           "      21 the NAS's reply could not be read, 22 the reply was too large,\n"
           "      23 the NAS answered with a web page, 24 the NAS answered too slowly\n"
           "\n"
           "Saved NAS entries live in the settings store ($XDG_CONFIG_HOME/velmora/registry.db;\n"
           "the environment variable VELMORA_REGISTRY names another file).\n";
}

}  // namespace tandrel::cli
