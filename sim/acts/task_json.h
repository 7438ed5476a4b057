#pragma once
// How tasks look in the replies of torrent-list and torrent-info.

#include <json/value.h>

#include "sim/bencode/torrent_meta.h"
#include "sim/state/task_record.h"

namespace tandrel::sim {

// One element of torrent-list's "files": id, name, position, size, percent, download, upload,
// eta ("HH:MM:SS", or "--" while it cannot be told), status, owner, type.
Json::Value TaskListEntry(const SimTask& task);
// torrent-info: the transfer figures and the files with their progress and wanted flags.
Json::Value TaskDetails(const SimTask& task);
// What upload and torrent-add-url answer about a torrent: name, sizes and the files.
Json::Value TorrentSummary(const TorrentMeta& meta);

}  // namespace tandrel::sim
