/*
 * Starts a program as a child process whose environment points at a registry file and a runtime
 * folder inside a temporary directory, and follows what it writes on standard error. The sandbox
 * builds the environment once, and each start gets the environment as it stands then, so a
 * variable must be set before the start it is meant for. A caller either runs a program to its end
 * and gets its output, or keeps the process and reads it through a trace. Both ways drain the same
 * channel, so one process should have one reader.
 */
#pragma once
// A program started as a real process in a registry and a runtime folder of its own, and the
// trace it writes on standard error.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

#include "platform/registry/registry_store.h"

namespace tandrel::testing {

inline constexpr int kProcessWaitMs = 30000;

class ProcessSandbox {
  public:
    explicit ProcessSandbox(QString program) : program_(std::move(program)) {
        runDir_ = root_.filePath(QStringLiteral("run"));
        QDir().mkpath(runDir_);
        // Leaves the folder to its owner alone; tandrel refuses to start when others can read it.
        QFile::setPermissions(
            runDir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("VELMORA_REGISTRY"), registryPath());
        env_.insert(QStringLiteral("VELMORA_RUNTIME_DIR"), runDir_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("TANDREL_MESSAGES"), QStringLiteral("stderr"));
        env_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tandrel.trace.debug=true"));
    }

    QString registryPath() const { return root_.filePath(QStringLiteral("registry.db")); }
    QString path(const QString& name) const { return root_.filePath(name); }
    const QString& runDir() const { return runDir_; }

    std::unique_ptr<QProcess> Start(const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setWorkingDirectory(root_.path());
        // The trace and the messages come on standard error; wait for that.
        process->setReadChannel(QProcess::StandardError);
        // Returns without waiting for the launch, so a program that cannot start shows up only in
        // a later wait.
        process->start(program_, arguments);
        return process;
    }

    // Runs a start to its end; its standard error in `output`.
    int Run(const QStringList& arguments, QString* output = nullptr) const {
        std::unique_ptr<QProcess> process = Start(arguments);
        // A time-out, a failed launch and a crash all give -1 and leave `output` untouched; the
        // exit code counts only after a normal end.
        if (!process->waitForFinished(kProcessWaitMs) ||
            process->exitStatus() != QProcess::NormalExit) {
            process->kill();
            process->waitForFinished();
            return -1;
        }
        if (output) *output = QString::fromUtf8(process->readAllStandardError());
        return process->exitCode();
    }

    std::unique_ptr<platform::RegistryStore> OpenStore() const {
        return platform::RegistryStore::Open(registryPath().toStdString()).store;
    }

    void SetVariable(const QString& name, const QString& value) { env_.insert(name, value); }

  private:
    QString program_;
    QTemporaryDir root_;
    QString runDir_;
    QProcessEnvironment env_;
};

// Collects a running process's standard error and waits for lines in it.
class Trace {
  public:
    explicit Trace(QProcess& process) : process_(process) {}
    // Searches everything read so far, so a line that came before the call is found at once. The
    // time limit applies to each silence: new output starts it again.
    bool WaitFor(const QString& text) {
        for (;;) {
            seen_ += QString::fromUtf8(process_.readAllStandardError());
            if (seen_.contains(text)) return true;
            if (process_.state() == QProcess::NotRunning) return false;
            if (!process_.waitForReadyRead(kProcessWaitMs) && !seen_.contains(text)) {
                // Output can still be unread when the wait ends without a signal, for instance as
                // the process exits, so it is read once more before giving up.
                seen_ += QString::fromUtf8(process_.readAllStandardError());
                return seen_.contains(text);
            }
        }
    }
    const QString& text() const { return seen_; }

  private:
    // Only a reference is kept, so the process must outlive its trace.
    QProcess& process_;
    QString seen_;
};

}  // namespace tandrel::testing
