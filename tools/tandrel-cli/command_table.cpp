#include "tools/tandrel-cli/command_table.h"

#include <array>

#include "tools/tandrel-cli/commands/act_commands.h"
#include "tools/tandrel-cli/commands/discover_command.h"
#include "tools/tandrel-cli/commands/import_reg_command.h"
#include "tools/tandrel-cli/commands/nas_command.h"
#include "tools/tandrel-cli/commands/test_command.h"

namespace tandrel::cli {
namespace {

constexpr std::array kCommands = {
    CommandInfo{"test", "test",
                "log in, check that Haulbay is installed, enabled and open to the account, "
                "log out; prints the outcome",
                &RunTestCommand},
    CommandInfo{"nas", "nas list | nas add [--no-test] | nas remove SLOT",
                "the saved NAS entries: list them (never the password); add --nas/--user after "
                "a connection test (the next free slot; at most three); remove one (the slots "
                "behind move forward)",
                &RunNasCommand},
    CommandInfo{"import-reg", "import-reg FILE [--replace]",
                "import the settings and saved NAS entries of a Windows registry export (.reg, "
                "UTF-16); nothing is written unless all of it can be",
                &RunImportRegCommand},
    CommandInfo{"discover", "discover",
                "search the local networks for NAS units through harborlink (started when none "
                "runs) and print one row per usable interface: name, IPv4 address, model",
                &RunDiscoverCommand},
    CommandInfo{"list", "list [--filter TEXT] [--sort KEY] [--order asc|desc]",
                "the tasks: id (HF ids for HTTP/FTP tasks), status, percent, size, speeds, ETA, "
                "name; KEY is position, name, size, percent, download, upload, eta, status or "
                "type",
                &RunListCommand},
    CommandInfo{"info", "info ID", "one task's row, and for a BitTorrent task its folder and files",
                &RunInfoCommand},
    CommandInfo{"stats", "stats [--watch N [--count K]]",
                "the NAS's speed totals and how many tasks are active (downloading or seeding) of "
                "all; --watch prints one line every N seconds (1 to 3600) until Ctrl+C or K "
                "lines",
                &RunStatsCommand},
    CommandInfo{"start", "start ID...", "start tasks (BitTorrent and HTTP/FTP ids may be mixed)",
                &RunStartCommand},
    CommandInfo{"pause", "pause ID...", "pause tasks", &RunPauseCommand},
    CommandInfo{"remove", "remove [--with-data] ID...",
                "remove tasks; --with-data also deletes their downloaded data", &RunRemoveCommand},
    CommandInfo{"queue", "queue up|down ID...",
                "move BitTorrent tasks in the queue (HTTP/FTP ids take no part)", &RunQueueCommand},
    CommandInfo{"add", "add [--dir PATH] FILE|URL...",
                "add torrents from .torrent files, torrent URLs or magnet links into PATH or the "
                "NAS's default download folder (all files, end of the queue)",
                &RunAddCommand},
    CommandInfo{"links", "links add [--dir PATH] [--link-user U [--link-password-stdin]] URL...",
                "add HTTP/FTP (or thunder, flashget, qqdl) links in one request; the link "
                "password comes from TANDREL_LINK_PASSWORD or the next line of standard input",
                &RunLinksCommand},
    CommandInfo{"prefs", "prefs get | prefs keys | prefs set KEY=VALUE...",
                "the download application's preferences; keys lists what set takes; set reads "
                "them, changes the given keys (checked as the preferences sheet checks them) and "
                "sends them all back",
                &RunPrefsCommand},
    CommandInfo{"schedule", "schedule get | schedule set KEY=VALUE...",
                "the weekly download schedule: limits and one mode per hour (1 default speed, 2 "
                "limited, 3 stop all, 4 seeding only); set changes the given keys (DAY=MODE, "
                "DAY:H-H=MODE, DAY=24 modes, all:..., enable_scheduler, max_download_speed, "
                "max_upload_speed) and sends the whole week back",
                &RunScheduleCommand},
    CommandInfo{"search",
                "search start WORD | search list | search results WORD | "
                "search delete WORD",
                "torrent searches run by the NAS: start one, list them, show the results of "
                "one, delete one",
                &RunSearchCommand},
    CommandInfo{"rss",
                "rss feeds | rss items FEED_ID | rss add TITLE URL | rss remove FEED_ID | "
                "rss filters | rss filter-add NAME | rss filter-set FILTER_ID KEY=VALUE... | "
                "rss filter-remove FILTER_ID",
                "RSS feeds, the items of one feed, adding and removing feeds, download filters",
                &RunRssCommand},
    CommandInfo{"folders", "folders ls [PATH] | folders mkdir PARENT NAME",
                "the NAS's folders: the shared folders, or the sub-folders of PATH; create NAME "
                "inside PARENT",
                &RunFoldersCommand},
};

}  // namespace

// The span points at the table itself and copies nothing. The table has static storage, so the
// span stays valid for the whole run.
std::span<const CommandInfo> Commands() {
    return kCommands;
}

// Searches the rows from the top and returns a pointer into the table, which the caller must not
// free. The whole name must match, including case, so neither "List" nor "li" finds "list". Names
// have to stay unique, because a second row with the same name would never be reached.
const CommandInfo* FindCommand(const std::string& name) {
    for (const CommandInfo& c : kCommands) {
        if (name == c.name) return &c;
    }
    // Null marks an unknown name; ParseCommandLine turns it into a usage error.
    return nullptr;
}

}  // namespace tandrel::cli
