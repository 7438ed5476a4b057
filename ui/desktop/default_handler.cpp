/*
 * Runs the desktop's MIME tool asynchronously and reports its result through a callback. The
 * process is a child of the context, which also receives its signals, so destroying the context
 * ends both and the callback is not called.
 */
#include "ui/desktop/default_handler.h"

#include <QProcess>

namespace tandrel {

QStringList HandledMimeTypes() {
    return {QStringLiteral("application/x-bittorrent"), QStringLiteral("x-scheme-handler/magnet")};
}

void MakeDefaultHandler(QObject* context, std::function<void(bool ok, const QString& detail)> done,
                        const QString& program) {
    auto* process = new QProcess(context);
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(
        process, &QProcess::finished, context,
        [process, done](int exitCode, QProcess::ExitStatus status) {
            const bool ok = status == QProcess::NormalExit && exitCode == 0;
            done(ok, ok ? QString() : QString::fromLocal8Bit(process->readAll()).trimmed());
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, done](QProcess::ProcessError error) {
                         // A crash also emits finished, which reports it; only a failed start does
                         // not. Handling other errors here would call done twice.
                         if (error != QProcess::FailedToStart) return;
                         done(false, process->errorString());
                         process->deleteLater();
                     });
    process->start(program,
                   QStringList{QStringLiteral("default"), QLatin1String(kDesktopFileName)} +
                       HandledMimeTypes());
}

}  // namespace tandrel
