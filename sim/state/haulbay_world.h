#pragma once
// Everything Haulbay keeps, plus the NAS's folders. Only touched under HaulbayState's lock.

#include <cstdint>

#include "sim/state/download_prefs.h"
#include "sim/state/folder_tree.h"
#include "sim/state/rss_state.h"
#include "sim/state/search_state.h"
#include "sim/state/served_links.h"
#include "sim/state/task_table.h"
#include "sim/state/torrent_store.h"

namespace tandrel::sim {

struct HaulbayWorld {
    std::int64_t now = 0;  // Unix seconds, brought up to date before every act
    DownloadSettings settings;
    WeekSchedule schedule;
    TaskTable tasks;
    FolderTree folders;
    TorrentStore torrents;
    RssState rss;
    SearchState search;
    ServedLinks links;
};

// The folders of a NAS fresh from the box: one volume of `volumeBytes` holding the shares
// Download, Multimedia and Public.
void SetUpDefaultFolders(HaulbayWorld& world, std::uint64_t volumeBytes);

}  // namespace tandrel::sim
