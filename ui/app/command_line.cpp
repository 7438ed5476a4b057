/*
 * Splits the command line into flags and at most one item for the hand-off. Arguments are tested
 * in turn as end-of-flags marker, flag, then item; the item is unquoted and classified, and a file
 * becomes an absolute local path.
 */
#include "ui/app/command_line.h"

#include <QDir>
#include <QUrl>

namespace tandrel {
namespace {

QString Unquote(QString text) {
    // The size test keeps a lone quote, which both starts and ends the text, from counting as a
    // pair.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
    }
    return text;
}

std::optional<HandOffItem> ItemFor(const QString& argument, const QString& workingDir) {
    QString text = Unquote(argument);
    if (text.isEmpty()) return std::nullopt;
    HandOffItem item = ClassifyHandOffArgument(text.toStdU16String());
    if (item.kind == HandOffKind::kMagnet) return item;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(text);
        // file://host/... names a file on another machine.
        if (!url.isLocalFile() ||
            !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
            return std::nullopt;
        }
        text = url.toLocalFile();
    }
    // With working folder /home/x, "a/../b.torrent" becomes /home/x/b.torrent; an absolute path
    // ignores the working folder.
    QString absolute = QDir::cleanPath(QDir(workingDir).absoluteFilePath(text));
    return HandOffItem{HandOffKind::kFile, absolute.toStdU16String()};
}

}  // namespace

StartArguments ParseStartArguments(const QStringList& arguments, const QString& workingDir) {
    StartArguments parsed;
    bool flagsEnded = false;
    bool itemSeen = false;
    for (const QString& argument : arguments) {
        if (!flagsEnded && argument == QLatin1String("--")) {
            flagsEnded = true;
        } else if (!flagsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A bare "-" is too short for a flag and is tried as the item.
            parsed.flags.push_back(argument);
        } else if (!itemSeen) {
            // Set even when ItemFor gives nothing, so a later argument never takes the place of a
            // refused one.
            itemSeen = true;
            parsed.item = ItemFor(argument, workingDir);
        }
    }
    return parsed;
}

}  // namespace tandrel
