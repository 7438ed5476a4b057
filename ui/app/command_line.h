#pragma once
// The command line of tandrel: flags, and one optional .torrent file or magnet link to hand to
// the running instance.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/handoff/handoff_item.h"

namespace tandrel {

struct StartArguments {
    QStringList flags;                // arguments that begin with "-"
    std::optional<HandOffItem> item;  // the first other argument
};

// Arguments after the program name. Flags begin with "-" ("/" begins paths here); "--" ends the
// flags. The first other argument is the item: a magnet link as given, a "file:" URL as its
// local path, any other text as a path made absolute against `workingDir` (the running
// instance has a working folder of its own). Quotes around it are removed.
StartArguments ParseStartArguments(const QStringList& arguments, const QString& workingDir);

}  // namespace tandrel
