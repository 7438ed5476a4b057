/*
 * Builds the world a test updater runs in: a local server with a freshly signed update, a context
 * that trusts the key, and shell scripts in place of real programs. The scripts and AppendToLog
 * write to one log file in the fixture's temporary folder, and tests read from it what ran and in
 * which order. A test has to check ok() before it uses the server or the context.
 */
#include "tests/skyren/skyren_test_support.h"

#include <QFile>
#include <QTextStream>

#include "updater/manifest_signature.h"

namespace tandrel::skyren::testing {

// The content is fixed, so a test can work out the same size and SHA-256 again: index 25 gives
// 'z', 26 starts over at 'a', and the last one, 3999, gives 'v'.
std::string TestInstallerBytes() {
    std::string bytes;
    for (int i = 0; i < 4000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

// Each early return leaves ok_ false, and before the server is made server() has nothing to refer
// to.
UpdateFixture::UpdateFixture(sim::UpdateServerConfig config) {
    if (!dir_.isValid()) return;
    std::string pem;
    updater::PublicKey key{};
    if (!updater::GenerateSigningKey(&pem, &key)) return;
    config.privateKeyPem = pem;
    config.product = "Tandrel";
    config.version = "2.0.0.0";
    config.installer = TestInstallerBytes();
    server_ = std::make_unique<sim::UpdateServer>(config);
    std::string error;
    if (!server_->Start(&error)) return;

    const QString script =
        LoggingScript(QStringLiteral("installer.sh"), QStringLiteral("installer $*"));
    if (script.isEmpty()) return;

    context_.product = "Tandrel";
    context_.installedVersion = "1.0.0.1";
    context_.settings.serverOverride = server_->BaseUrl();
    context_.settings.testInstaller = script.toStdString();
    context_.trustedKeys = {key};
    context_.folder = dir_.path().toStdString();
    ok_ = true;
}

// The line stands in double quotes, so the shell expands it: "installer $*" run with the arguments
// a and b logs "installer a b".
QString UpdateFixture::LoggingScript(const QString& name, const QString& line, int exitCode) const {
    const QString script = dir_.filePath(name);
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return {};
    QTextStream(&file) << "#!/bin/sh\necho \"" << line << "\" >> '" << log() << "'\nexit "
                       << exitCode << "\n";
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

QString UpdateFixture::log() const {
    return dir_.filePath(QStringLiteral("installer.log"));
}

QStringList UpdateFixture::LogLines() const {
    QFile file(log());
    // A log that was never written reads as no lines.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void UpdateFixture::AppendToLog(const QString& line) const {
    QFile file(log());
    if (file.open(QIODevice::Append)) file.write((line + QLatin1Char('\n')).toUtf8());
}

SkyrenTiming QuickTiming() {
    SkyrenTiming timing;
    timing.checkPause = std::chrono::milliseconds(0);
    timing.downloadPause = std::chrono::milliseconds(0);
    timing.alertAutoClose = std::chrono::milliseconds(0);
    timing.productCloseWait = std::chrono::milliseconds(60000);
    return timing;
}

}  // namespace tandrel::skyren::testing
