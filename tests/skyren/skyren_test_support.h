#pragma once
// The update server and an updater context pointing at it, for skyren's window and flow tests.

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "sim/update/update_server.h"
#include "ui/skyren/skyren_timing.h"
#include "updater/update_check.h"

namespace tandrel::skyren::testing {

// The installer the server offers; several pieces long so a slow download shows progress.
std::string TestInstallerBytes();

// A served update and the context of an updater that trusts its key, with files in `dir`.
class UpdateFixture {
  public:
    // Starts the server with `config`'s switches (key, installer and version are filled in).
    explicit UpdateFixture(sim::UpdateServerConfig config = {});

    bool ok() const { return ok_; }
    sim::UpdateServer& server() { return *server_; }
    updater::UpdateContext& context() { return context_; }
    const QTemporaryDir& dir() const { return dir_; }
    // The test installer: a script that appends "installer <its arguments>" to log(); named in the
    // context's settings, as a test build's "Test_Installer" setting names it.
    QString log() const;
    QStringList LogLines() const;
    void AppendToLog(const QString& line) const;
    // An executable shell script in dir() that appends `line` to log() (its first argument
    // may be used as "$1") and exits with `exitCode`; its path.
    QString LoggingScript(const QString& name, const QString& line, int exitCode = 0) const;

  private:
    QTemporaryDir dir_;
    std::unique_ptr<sim::UpdateServer> server_;
    updater::UpdateContext context_;
    bool ok_ = false;
};

// No pauses, no auto-close; the product gets long to close.
SkyrenTiming QuickTiming();

}  // namespace tandrel::skyren::testing
