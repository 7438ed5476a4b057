#pragma once
// Bodies that add downloads: torrents (torrent-add, and torrent-set for a task's files) and
// lists of links (download-add).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// A torrent item is a URL when it begins (exact case) with "http://", "https://" or
// "magnet:?"; anything else is taken for a local .torrent file.
bool IsTorrentUrl(std::u16string_view item);

// "download_dir=<folder>&enable_top_queue=<true|false>&torrent=<reference>&file_unwanted=<list>",
// the folder and reference pairs each escaped whole so an "&" in them stays inside the pair.
// `fileUnwanted` is a FileIndexList and goes as it stands.
std::u16string TorrentAddBody(const std::u16string& folder, bool topOfQueue,
                              const std::u16string& torrentReference,
                              const std::u16string& fileUnwanted);
// torrent-add without the content dialog: not on top of the queue, every file wanted.
std::u16string DefaultTorrentAddBody(const std::u16string& folder,
                                     const std::u16string& torrentReference);
// torrent-set for an existing task: "id=<id>&download_dir=<folder>&file_unwanted=<list>&
// file_wanted=<list>", only the folder pair escaped. The id is a task id the NAS listed.
std::u16string TorrentSetBody(const std::u16string& taskId, const std::u16string& folder,
                              const std::u16string& fileUnwanted, const std::u16string& fileWanted);
// Each file index followed by ",", trailing comma included: {0, 2, 5} gives "0,2,5,".
std::u16string FileIndexList(const std::vector<std::int64_t>& fileIndexes);

enum class LinkType { TorrentUrl, HttpFtp, ThunderLink, FlashGetLink, QqdlLink };

// Whether a line of the link list is taken for `type`: "https://", "http://" or "ftp://" in
// exact case for HttpFtp; "thunder://", "flashget://" or "qqdl://" in any case for the other
// three. The scheme alone is enough. TorrentUrl has no line test and accepts nothing here.
bool IsAcceptedLine(LinkType type, std::u16string_view line);
// The link type that accepts the line, if any (never TorrentUrl).
std::optional<LinkType> ClassifyLink(std::u16string_view line);

struct LinkAuth {
    bool enabled = false;
    std::u16string account;
    std::u16string password;
};

// download-add for accepted lines: "url=" and each non-empty line (one trailing carriage return
// dropped) with a line feed added, escaped; then "save_to=<folder>" escaped whole,
// "auth_enabled=", "auth_account=" and "auth_password=". The account and password are escaped
// too: a raw "&" in a password would cut the body. Empty when no line is left.
std::u16string DownloadAddBody(const std::vector<std::u16string>& lines,
                               const std::u16string& folder, const LinkAuth& auth);
// The same from the dialog's link list text: split at line feeds, only the lines `type`
// accepts; the credentials are sent for HttpFtp only (the other types send "false" and empty
// texts).
std::u16string ComposeDownloadAddBody(std::u16string_view urlList, LinkType type,
                                      const std::u16string& folder, const LinkAuth& auth);

}  // namespace tandrel
