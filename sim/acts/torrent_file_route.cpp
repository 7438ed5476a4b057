/*
 * Answers GET requests for .torrent files out of the simulator's state, checking prefix, method
 * and suffix before it looks up the decoded name. Once the prefix matches, each outcome is a
 * reply, if only an error page.
 */
#include "sim/acts/torrent_file_route.h"

#include "sim/text/form_fields.h"

namespace tandrel::sim {

std::optional<SimReply> ServeTorrentFile(HaulbayState& haulbay, const LoggedRequest& request) {
    const std::string prefix = kServedTorrentsPath;
    const std::string suffix = ".torrent";
    if (request.path.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    if (request.method != "GET") {
        return HtmlStatusPage(405);
    }
    const std::string& path = request.path;
    // The "<=" demands at least one character of name between prefix and suffix; it also keeps the
    // length computed for substr below from wrapping.
    if (path.size() <= prefix.size() + suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return HtmlStatusPage(404);
    }
    const std::string name =
        PercentDecode(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
    const std::optional<std::string> bytes =
        haulbay.With([&name](HaulbayWorld& world) { return world.torrents.FileBytes(name); });
    if (!bytes) {
        return HtmlStatusPage(404);
    }
    return SimReply{200, "application/x-bittorrent", *bytes};
}

}  // namespace tandrel::sim
