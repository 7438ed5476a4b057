#pragma once
// One torrent on its way to becoming a task on a NAS: what the NAS said about it and how far
// it got.

#include <string>

#include "api/families/task_records.h"

namespace tandrel {

struct UploadItem {
    std::u16string source;  // the item as given: a local .torrent path or a URL
    // Filled by torrent-upload or torrent-add-url; by torrent-info when a task is edited. When
    // the upload fails, `torrent.torrent` holds a readable name instead (see UploadJob).
    AddedTorrentInfo torrent;
    std::u16string taskId;    // editing an existing task only
    std::u16string taskName;  // editing only
    bool checkContents = true;  // the add step asks about the contents first
    bool uploaded = false;
    bool added = false;  // added without asking

    // The torrent name when the NAS gave one, else the torrent reference.
    const std::u16string& DisplayName() const {
        return torrent.name.empty() ? torrent.torrent : torrent.name;
    }
};

}  // namespace tandrel
