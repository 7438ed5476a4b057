#pragma once
// Makes tandrel the desktop's default for .torrent files and magnet links, only when the user asks
// (Options menu): through xdg-mime, which writes the user's mimeapps.list the way every desktop
// reads it.

#include <QObject>
#include <QString>
#include <functional>

namespace tandrel {

inline constexpr const char* kDesktopFileName = "tandrel.desktop";

// The MIME types the desktop file declares and the choice covers.
QStringList HandledMimeTypes();

// Runs `program` ("xdg-mime" unless a test names another) without waiting; `done` gets whether it
// succeeded and, when not, what it said. `context` ends the wait when it goes.
void MakeDefaultHandler(QObject* context, std::function<void(bool ok, const QString& detail)> done,
                        const QString& program = QStringLiteral("xdg-mime"));

}  // namespace tandrel
