#pragma once
// Creating, changing and removing tasks, with the checks the NAS makes: a torrent is listed
// once, a download needs an existing folder and room on its volume. A new task's files are
// set aside on the volume at once, as the NAS preallocates them.

#include <cstdint>
#include <set>
#include <string>

#include "sim/bencode/torrent_meta.h"
#include "sim/state/haulbay_world.h"

namespace tandrel::sim {

enum class Intake { Done, AlreadyListed, VolumeFull, NoFolder, BadFileIndex, NotFound, Full };

struct TorrentTaskRequest {
    const TorrentMeta* meta = nullptr;
    std::string folder;              // an existing folder; empty = the default download folder
    bool top = false;                // first in the queue
    std::set<std::size_t> unwanted;  // file indexes left out
    std::string owner;
};
Intake AddTorrentTask(HaulbayWorld& world, const TorrentTaskRequest& request, int* id);

struct LinkTaskRequest {
    std::string link;  // a plain http, https or ftp link
    std::string folder;
    std::string owner;
    std::string account;  // credentials given with the link; empty without
};
// A task for one link, named after the link's last path segment.
Intake AddLinkTask(HaulbayWorld& world, const LinkTaskRequest& request, int* id);

// Moves a torrent's files to another existing folder and changes which files are wanted.
Intake SetTaskFiles(HaulbayWorld& world, int id, const std::string* folder,
                    const std::set<std::size_t>& wanted, const std::set<std::size_t>& unwanted);

// Removes the job; with `withData` its files go as well.
Intake RemoveTask(HaulbayWorld& world, IdSpace space, int id, bool withData);

}  // namespace tandrel::sim
