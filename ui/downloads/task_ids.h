#pragma once
// Task ids as the list holds them ("12" for a BitTorrent task, "HF12" for an HTTP/FTP task), at
// the edge between the list's Qt texts and the request bodies (api/bodies/task_bodies.h).

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace tandrel {

// The task number of an id: the id itself for BitTorrent ids, the number after the first two
// characters for HTTP/FTP ids; 0 when it is not a number.
int TaskNumber(const QString& id);

// The ids as the body composers take them, in the same order.
std::vector<std::u16string> TaskIdTexts(const QStringList& ids);

}  // namespace tandrel
