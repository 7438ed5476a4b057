#include "ui/downloads/task_ids.h"

namespace tandrel {

bool IsBitTorrentId(const QString& id) {
    return !id.isEmpty() && id.front() >= QLatin1Char('0') && id.front() <= QLatin1Char('9');
}

int TaskNumber(const QString& id) {
    bool ok = false;
    const int number = IsBitTorrentId(id) ? id.toInt(&ok) : id.mid(2).toInt(&ok);
    return ok ? number : 0;
}

SplitTaskIds SplitIds(const QStringList& ids) {
    SplitTaskIds split;
    for (const QString& id : ids)
        (IsBitTorrentId(id) ? split.bitTorrent : split.httpFtp).push_back(id);
    return split;
}

QString IdList(const QStringList& ids) {
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const QString& id : ids)
        numbers.push_back(IsBitTorrentId(id) ? id : id.mid(2));
    return QStringLiteral("id=") + numbers.join(QLatin1Char(','));
}

}  // namespace tandrel
