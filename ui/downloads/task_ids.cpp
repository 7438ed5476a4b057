/*
 * Turns the list's task ids into numbers and into the UTF-16 texts for request bodies.
 */
#include "ui/downloads/task_ids.h"

#include "api/bodies/task_bodies.h"

namespace tandrel {

int TaskNumber(const QString& id) {
    bool ok = false;
    // "HF12" loses its first two characters and gives 12; "HFx" does not parse and gives 0.
    const int number = IsBitTorrentId(id.toStdU16String()) ? id.toInt(&ok) : id.mid(2).toInt(&ok);
    return ok ? number : 0;
}

std::vector<std::u16string> TaskIdTexts(const QStringList& ids) {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        texts.push_back(id.toStdU16String());
    return texts;
}

}  // namespace tandrel
