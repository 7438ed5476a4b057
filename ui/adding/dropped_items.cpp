/*
 * Turns drag data and pasted text into upload items or typed links. Both entry points cut text
 * into trimmed lines and use LooksLikeTorrentLink to recognise torrent links. Dropped URLs come
 * first; dropped text is read only when they yield nothing.
 */
#include "ui/adding/dropped_items.h"

#include <QMimeData>
#include <QUrl>

namespace tandrel {
namespace {

QStringList NonEmptyLines(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also removes the "\r" that Windows line endings leave after the split.
        line = line.trimmed();
        if (!line.isEmpty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

bool LooksLikeTorrentLink(const QString& text) {
    // The upload takes these prefixes in exact case only; anything else would go as a file.
    if (text.startsWith(QLatin1String("magnet:?"))) return true;
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return false;
    const QUrl url(text);
    // Only the path counts: "a.TORRENT?x=1" still matches, while "get?f=a.torrent" does not.
    return url.isValid() && url.path().endsWith(QLatin1String(".torrent"), Qt::CaseInsensitive);
}

QStringList UploadItemsFromDrop(const QMimeData* mime) {
    QStringList items;
    if (mime == nullptr) return items;
    if (mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile()) {
                const QString path = url.toLocalFile();
                // A path of 260 characters passes and one of 261 is skipped; the other dropped
                // items are still taken.
                if (!path.isEmpty() && path.size() <= kMaxDroppedPath) items.push_back(path);
                continue;
            }
            const QString link = url.toString(QUrl::FullyEncoded);
            if (LooksLikeTorrentLink(link)) items.push_back(link);
        }
        if (!items.isEmpty()) return items;
    }
    // Dragged text: one torrent link and nothing else, so stray text never becomes an upload.
    if (mime->hasText()) {
        const QStringList lines = NonEmptyLines(mime->text());
        if (lines.size() == 1 && LooksLikeTorrentLink(lines.front()))
            items.push_back(lines.front());
    }
    return items;
}

std::optional<PastedLinks> LinksFromText(const QString& text) {
    const QStringList lines = NonEmptyLines(text);
    if (lines.isEmpty()) return std::nullopt;
    if (lines.size() == 1 && LooksLikeTorrentLink(lines.front())) {
        return PastedLinks{LinkType::TorrentUrl, lines.front()};
    }
    for (const QString& line : lines) {
        if (const std::optional<LinkType> type = ClassifyLink(line.toStdU16String())) {
            return PastedLinks{*type, lines.join(QLatin1Char('\n'))};
        }
    }
    return std::nullopt;
}

}  // namespace tandrel
