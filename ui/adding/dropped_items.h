#pragma once
// What a drop or the clipboard carries that can become a download on the NAS.

#include <QString>
#include <QStringList>
#include <optional>

#include "api/bodies/add_bodies.h"

class QMimeData;

namespace tandrel {

// A dropped path longer than this would reach the NAS cut, naming another file.
inline constexpr int kMaxDroppedPath = 260;

// Items for the torrent upload: every dropped local file (no filter by extension: the NAS says
// what it refuses) and dropped magnet or .torrent links, in drop order. Empty when nothing fits.
QStringList UploadItemsFromDrop(const QMimeData* mime);

// A magnet link, or an http(s) link whose path ends in ".torrent".
bool LooksLikeTorrentLink(const QString& text);

// Links for the Add dialog's URL mode: one magnet or .torrent link gives the torrent URL type;
// otherwise the lines go as a list of the first link type one of them has.
struct PastedLinks {
    LinkType type = LinkType::TorrentUrl;
    QString text;
};
std::optional<PastedLinks> LinksFromText(const QString& text);

}  // namespace tandrel
