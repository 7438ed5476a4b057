/*
 * Builds the request body by escaping the folder and torrent parts, key included, while the
 * separators between fields stay literal.
 */
#include "ui/mainframe/handoff_add_body.h"

#include "api/transport/url_escape.h"

namespace tandrel {

std::u16string DefaultTorrentAddBody(const std::u16string& folder,
                                     const std::u16string& torrentReference) {
    return UrlEscapeSegment(u"download_dir=" + folder) + u"&enable_top_queue=false&" +
           UrlEscapeSegment(u"torrent=" + torrentReference) + u"&file_unwanted=";
}

}  // namespace tandrel
