/*
 * Turns new feed items into torrent tasks. For each filter it takes the items new to it, tests
 * their titles, reads the stored torrent file of a match and hands its metadata to the task
 * intake.
 */
#include "sim/state/rss_downloads.h"

#include <algorithm>
#include <cctype>

#include "sim/bencode/torrent_meta.h"
#include "sim/state/task_intake.h"

namespace tandrel::sim {
namespace {

// Filters belong to the NAS, not to a user; their tasks go to the administrator.
constexpr const char* kFilterOwner = "admin";

std::string Lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Download(HaulbayWorld& world, const RssFilter& filter, const RssItem& item) {
    const std::string suffix = ".torrent";
    // Cuts the eight characters of the suffix: "a.torrent" is looked up as "a".
    const std::string name = item.torrentFile.substr(0, item.torrentFile.size() - suffix.size());
    const std::optional<std::string> bytes = world.torrents.FileBytes(name);
    TorrentMeta meta;
    std::string error;
    if (!bytes || !ReadTorrentMeta(*bytes, &meta, &error)) {
        return;
    }
    TorrentTaskRequest request;
    request.meta = &meta;
    request.folder = filter.saveAs;
    request.owner = kFilterOwner;
    int id = 0;
    // A refusal (listed already, no room, folder gone) leaves the item be, as the NAS does.
    AddTorrentTask(world, request, &id);
}

}  // namespace

bool FilterMatches(const RssFilter& filter, const std::string& title) {
    const std::string lowered = Lowered(title);
    const auto holds = [&lowered](const std::string& word) {
        return lowered.find(Lowered(word)) != std::string::npos;
    };
    // All include words and no exclude word must occur, in any case. An empty include list accepts
    // every title; an empty exclude list bars none.
    return std::all_of(filter.include.begin(), filter.include.end(), holds) &&
           std::none_of(filter.exclude.begin(), filter.exclude.end(), holds);
}

void DownloadFilteredItems(HaulbayWorld& world) {
    // The ids are copied first so that the loop does not walk the filter list while TakeNewItems
    // works on the same RSS state.
    std::vector<int> ids;
    for (const RssFilter& filter : world.rss.filters()) {
        ids.push_back(filter.id);
    }
    for (const int id : ids) {
        // Comes before the saveAsEnabled test, so what a switched-off filter takes is dropped here
        // without a download.
        const std::vector<RssItem> fresh = world.rss.TakeNewItems(id, world.now);
        const RssFilter* filter = world.rss.FindFilter(id);
        if (filter == nullptr || !filter->saveAsEnabled) {
            continue;
        }
        for (const RssItem& item : fresh) {
            if (FilterMatches(*filter, item.title)) {
                Download(world, *filter, item);
            }
        }
    }
}

}  // namespace tandrel::sim
