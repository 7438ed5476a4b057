#pragma once
// One torrent on its way to becoming a task on a NAS: what the NAS said about it and how far
// it got.

#include <string>

#include "api/families/task_records.h"

namespace tandrel {

// Why an item did not get as far as its step wanted (see UploadFailureOf).
enum class UploadFailure {
    kNone,          // it did, or the user gave the wait up
    kNotATorrent,   // the NAS could not take the file as a torrent
    kUnreadable,    // the local file could not be read
    kAlreadyTask,   // the NAS has a task of this torrent already
    kVolumeFull,    // the destination volume has no room
    kRefused,       // the NAS refused it for another reason (a link it could not fetch, ...)
    kNotConnected,  // the NAS was not connected, or went away before the item's turn
};

struct UploadItem {
    std::u16string source;  // the item as given: a local .torrent path or a URL
    // Filled by torrent-upload or torrent-add-url; by torrent-info when a task is edited. When
    // the upload fails, `torrent.torrent` holds a readable name instead (see UploadJob).
    AddedTorrentInfo torrent;
    std::u16string taskId;      // editing an existing task only
    std::u16string taskName;    // editing only
    bool checkContents = true;  // the add step asks about the contents first
    bool uploaded = false;
    bool added = false;  // added without asking
    // Why the last step tried for the item failed: the upload when that failed, else the direct
    // add.
    UploadFailure failure = UploadFailure::kNone;

    // The torrent name when the NAS gave one, else the torrent reference.
    const std::u16string& DisplayName() const {
        return torrent.name.empty() ? torrent.torrent : torrent.name;
    }
};

}  // namespace tandrel
