#pragma once
// The request bodies the commands compose, exactly as the windows that do the same thing
// compose them. Every value typed on the command line is escaped with UrlEscapeSegment before
// it goes into a body, so it can never add a field.

#include <optional>
#include <string>
#include <vector>

#include "api/families/pref_records.h"

namespace tandrel::cli {

// Task ids as the list prints them: BitTorrent ids are digits, HTTP/FTP ids "HF" + digits.
struct TaskIds {
    std::vector<std::u16string> bitTorrent;
    std::vector<std::u16string> httpFtp;
};

// Splits ids in the order given; the first malformed id is returned in `bad`.
std::optional<TaskIds> SplitTaskIds(const std::vector<std::string>& ids, std::string* bad);

// "id=" and the ids joined with ","; "HF" is taken off HTTP/FTP ids.
std::u16string IdList(const std::vector<std::u16string>& ids);
// IdList + "&mode=0" (the job only) or "&mode=1" (the job and its data).
std::u16string RemoveBody(const std::vector<std::u16string>& ids, bool withData);
// IdList + "&direction=up" or "&direction=down".
std::u16string QueueBody(const std::vector<std::u16string>& ids, const std::u16string& direction);

// Items that are URLs (exact case): "http://", "https://", "magnet:?". Everything else is a
// local .torrent file.
bool IsTorrentUrl(const std::string& item);
// torrent-add without the content dialog: the folder, not on top of the queue, every file.
std::u16string TorrentAddBody(const std::u16string& folder, const std::u16string& torrent);

enum class LinkKind { Rejected, HttpFtp, Thunder, FlashGet, Qqdl };
// HTTP/FTP schemes are tested in exact case, the other three in any case.
LinkKind ClassifyLink(const std::string& line);

struct LinkAuth {
    bool enabled = false;
    std::u16string account;
    std::u16string password;
};
// download-add for a list of links: one "url=" value of escaped lines each ending in an
// escaped line feed, then the folder and the credentials. Empty when no link is given.
std::u16string DownloadAddBody(const std::vector<std::u16string>& links,
                               const std::u16string& folder, const LinkAuth& auth);

// The 20 pairs of set-pref, each followed by "&".
std::u16string SetPrefBody(const DownloadPrefs& prefs);

// createdir: the parent path (leading "/") and the new name, each pair escaped whole.
std::u16string CreateDirBody(const std::u16string& parentPath, const std::u16string& name);
// The node text of a folder path: a leading "/" is added when missing; empty gives the top.
std::u16string FolderNodeText(const std::u16string& path);

std::u16string RssFeedAddBody(const std::u16string& title, const std::u16string& url);

bool IsDecimalId(const std::string& text);

}  // namespace tandrel::cli
