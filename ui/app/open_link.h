#pragma once
// Links a NAS sent (RSS items, search results) handed to the desktop. Only web and magnet links
// go out: a feed could carry a file path or a program, which the desktop would open or run.

#include <QString>

class QWidget;

namespace tandrel {

// http and https links with a host, and magnet links ("magnet:?").
bool IsOpenableLink(const QString& link);

// Opens an openable link with the desktop's default program; anything else is refused with a
// message naming the link. True when the desktop took it.
bool OpenWebLink(const QString& link, QWidget* owner);

}  // namespace tandrel
