#pragma once
// Task ids as the list holds them: "12" for a BitTorrent task, "HF12" for an HTTP/FTP task, and
// the "id=" bodies the task acts take.

#include <QString>
#include <QStringList>

namespace tandrel {

// Ids that begin with a digit are BitTorrent ids; every other id is an HTTP/FTP id.
bool IsBitTorrentId(const QString& id);

// The task number of an id: the id itself for BitTorrent ids, the number after the first two
// characters for HTTP/FTP ids; 0 when it is not a number.
int TaskNumber(const QString& id);

struct SplitTaskIds {
    QStringList bitTorrent;
    QStringList httpFtp;
};

// Splits ids by kind, keeping their order.
SplitTaskIds SplitIds(const QStringList& ids);

// "id=" and the ids joined by ","; HTTP/FTP ids lose their first two characters.
QString IdList(const QStringList& ids);

}  // namespace tandrel
