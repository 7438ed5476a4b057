// The application object puts Qt's own buttons and menus into the language of the "Lang"
// setting at start-up. One language per process (TANDREL_TEST_LANG, a code of the setting): the
// language is chosen once, when the application object is made.
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "core/settings/app_settings.h"
#include "core/strings/languages.h"
#include "platform/registry/registry_store.h"
#include "ui/app/ornell_app.h"
#include "ui/toolkit/qt_language.h"

namespace tandrel {

// Checks the texts of a Yes/No message box and of a line edit's context menu against a small table
// of languages. main() points the registry at a temporary folder, writes the language code into it
// and only then makes the application object, which reads the setting. The test slot runs after
// that, reads the same environment variable again and compares what Qt's widgets show. A change to
// this order would leave the widgets in whatever language an empty registry gives.
class AppQtLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void buttonsAndMenusSpeakTheSetting() {
        struct Expected {
            const char* code;
            bool catalogue;  // Qt has a catalogue of the language
            const char* yes;
            const char* no;
            const char* copy;
        };
        const Expected expected[] = {
            {"JPN", true, "はい(&Y)", "いいえ(&N)", "コピー(&C)"},
            {"DEU", true, "&Ja", "&Nein", "&Kopieren"},
            {"SVE", false, "&Ja", "&Nej", "&Kopiera"},
        };
        // A code outside the table leaves the pointer null and fails below, so a misspelt variable
        // can't pass as a test that checked nothing.
        const QString code = qEnvironmentVariable("TANDREL_TEST_LANG");
        const Expected* language = nullptr;
        for (const Expected& e : expected) {
            if (code == QLatin1String(e.code)) language = &e;
        }
        QVERIFY2(language, qPrintable(QStringLiteral("no expectations for ") + code));
        // Checked before the widgets, to tell a setting that was not read from a translation that
        // was not loaded.
        QCOMPARE(TextLanguage(), LanguageIdForCode(code.toStdU16String()));
        const bool present =
            QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/' +
                          QtCatalogueName(TextLanguage()) + QStringLiteral(".qm"));
        // Swedish is marked as having no catalogue, so it isn't skipped: its texts must appear
        // without a file from Qt.
        if (language->catalogue && !present) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("Qt's catalogue is missing although scripts/install-deps.sh ran");
            QSKIP("Qt's catalogue is not installed here (scripts/install-deps.sh does)");
        }

        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(language->yes));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString::fromUtf8(language->no));
        QLineEdit field;
        field.setText(QStringLiteral("text"));
        // Qt leaves the deletion of this menu to the caller.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->text().section(u'\t', 0, 0));
        QVERIFY2(texts.contains(QString::fromUtf8(language->copy)), qPrintable(texts.join('|')));
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // A desktop's platform theme can bring its own button texts, which would hide the ones under
    // test.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QTemporaryDir home;
    const QByteArray registry = home.filePath(QStringLiteral("registry.db")).toLocal8Bit();
    setenv("VELMORA_REGISTRY", registry.constData(), 1);
    setenv("VELMORA_RUNTIME_DIR", home.filePath(QStringLiteral("run")).toLocal8Bit().constData(),
           1);
    {
        // The setting as Options > Language writes it, before the program starts.
        auto store = tandrel::platform::RegistryStore::Open(registry.toStdString()).store;
        tandrel::AppSettings settings;
        const QString code = qEnvironmentVariable("TANDREL_TEST_LANG");
        // The null check comes first, so SetLanguageSetting is never handed a missing store.
        if (!store || tandrel::SetLanguageSetting(store.get(), settings, code.toStdU16String()) !=
                          tandrel::platform::RegStatus::kOk) {
            std::fprintf(stderr, "cannot write the language setting\n");
            return 1;
        }
    }
    // By now the block above has closed its store, and the application opens the registry with the
    // setting in it.
    tandrel::COrnellApp app(argc, argv);
    tandrel::AppQtLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_qt_language_test.moc"
