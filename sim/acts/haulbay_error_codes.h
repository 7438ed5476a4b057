#pragma once
// The "error_code" values Haulbay and the file explorer answer with. The client acts on 5019
// and 5605 (and 5000, which the router gives); the others tell failures apart in a log.

namespace tandrel::sim::error_code {

inline constexpr int kBadParameter = 5003;        // a field is missing, malformed or out of range
inline constexpr int kNotFound = 5004;            // no such task, feed, filter, search or site
inline constexpr int kTooMany = 5005;             // a list is full
inline constexpr int kAlreadyListed = 5019;       // torrent-add: the torrent is a task already
inline constexpr int kNotATorrent = 5020;         // the file is not a valid .torrent file
inline constexpr int kTorrentUnreachable = 5021;  // a torrent link could not be downloaded
inline constexpr int kUnknownTorrent = 5022;      // torrent-add: no such uploaded torrent
inline constexpr int kVolumeFull = 5605;          // the destination volume has no room
inline constexpr int kNoSuchFolder = 5606;        // a folder that does not exist
inline constexpr int kFolderExists = 5610;        // createdir: the name is taken
inline constexpr int kBadFolderName = 5611;       // createdir: a name no folder may have
inline constexpr int kFeedExists = 5802;          // rss-feed-add: that URL is a feed already
inline constexpr int kLastSearchSite = 5901;      // the only enabled search site stays enabled

}  // namespace tandrel::sim::error_code
