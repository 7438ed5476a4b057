// A start on a damaged settings file: the window says where the old file went, once, and before
// the wizard that a start without any NAS opens.
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

#include "platform/registry/registry_store.h"
#include "tests/mainframe/ui_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/mainframe/main_frame.h"
#include "ui/mainframe/main_view.h"

namespace tandrel {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kTextStoreMovedAside = 9141;

}  // namespace

class DamagedStoreTest : public QObject {
    Q_OBJECT

  public:
    explicit DamagedStoreTest(QString folder) : folder_(std::move(folder)) {}

  private:
    std::unique_ptr<CMainFrame> MakeFrame() {
        MainFrameHooks hooks;
        hooks.trayAvailable = false;
        hooks.runWizard = [this](CMainView&, NasEntry&) {
            ++wizardRuns_;
            noticesAtWizard_ << sink_->Count(kTextStoreMovedAside);
            return false;
        };
        hooks.launchUpdater = [](bool) {};
        auto frame = std::make_unique<CMainFrame>(*COrnellApp::instance(), std::move(hooks));
        frame->show();
        return frame;
    }

    QString folder_;
    testing::ScriptedSink* sink_ = nullptr;
    int wizardRuns_ = 0;
    QList<int> noticesAtWizard_;

  private slots:
    void initTestCase() { sink_ = testing::InstallSink(); }

    void theWindowSaysWhereTheDamagedFileWentOnceBeforeTheWizard() {
        QVERIFY(COrnellApp::instance()->store() != nullptr);
        const QStringList aside =
            QDir(folder_).entryList({QStringLiteral("registry.db.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        const QString asidePath = QDir(folder_).filePath(aside[0]);

        auto frame = MakeFrame();
        QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 1, kWaitMs);
        QCOMPARE(noticesAtWizard_, QList<int>{1});
        QCOMPARE(sink_->Count(kTextStoreMovedAside), 1);
        const QString text = sink_->LastText(kTextStoreMovedAside);
        QVERIFY2(text.contains(asidePath), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("%s")));
        for (const testing::ScriptedSink::Seen& seen : sink_->seen()) {
            if (seen.textId == kTextStoreMovedAside) {
                QCOMPARE(seen.icon, AppMessage::Icon::kWarning);
                QVERIFY(!seen.question);
            }
        }
        frame.reset();

        // Another window of the same run has nothing more to say about it.
        frame = MakeFrame();
        QTRY_COMPARE_WITH_TIMEOUT(wizardRuns_, 2, kWaitMs);
        QCOMPARE(sink_->Count(kTextStoreMovedAside), 1);
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    // Not an SQLite file at all: the start moves it aside and begins a new store.
    QFile damaged(environment.path(QStringLiteral("registry.db")));
    if (!damaged.open(QIODevice::WriteOnly)) return 2;
    damaged.write(QByteArray(8192, 'x'));
    damaged.close();
    tandrel::COrnellApp app(argc, argv);
    tandrel::DamagedStoreTest test(environment.path(QString()));
    return QTest::qExec(&test, argc, argv);
}

#include "damaged_store_test.moc"
