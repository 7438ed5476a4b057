// Numbers stay in the C locale after the application object took the desktop's locale. Needs a
// German locale: one is compiled into a temporary folder with localedef; without localedef or
// its sources the test is skipped.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "ui/app/ornell_app.h"

namespace tandrel {

class AppLocaleTest : public QObject {
    Q_OBJECT

  public:
    explicit AppLocaleTest(bool germanActive) : germanActive_(germanActive) {}

  private slots:
    void numbersUseThePointAfterStartUp() {
        if (!germanActive_) QSKIP("no German locale could be made here");
        // The desktop's locale is in force for everything but numbers.
        QVERIFY(QString::fromLatin1(std::setlocale(LC_MESSAGES, nullptr)).startsWith("de_DE"));
        char text[32];
        std::snprintf(text, sizeof text, "%4.2f", 1.5);
        QCOMPARE(QByteArray(text), QByteArray("1.50"));
        QCOMPARE(QLocale().toString(1.5, 'f', 2), QStringLiteral("1.50"));
        QCOMPARE(QString::asprintf("%4.2lf", 1.5), QStringLiteral("1.50"));
    }

  private:
    bool germanActive_;
};

}  // namespace tandrel

int main(int argc, char** argv) {
    QTemporaryDir locales;
    QTemporaryDir home;
    bool made = false;
    if (locales.isValid()) {
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
        made = localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit &&
               localedef.exitCode() == 0;
    }
    if (made) {
        setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    // The application object opens the registry store: never the user's.
    setenv("VELMORA_REGISTRY",
           home.filePath(QStringLiteral("registry.db")).toLocal8Bit().constData(), 1);
    setenv("VELMORA_RUNTIME_DIR", home.filePath(QStringLiteral("run")).toLocal8Bit().constData(),
           1);

    // Would QApplication put a comma into numbers here? Only then does the test say anything.
    bool germanActive = false;
    if (made && std::setlocale(LC_ALL, "")) {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        germanActive = QByteArray(probe) == "1,5";
        std::setlocale(LC_ALL, "C");
    }
    tandrel::COrnellApp app(argc, argv);
    tandrel::AppLocaleTest test(germanActive);
    return QTest::qExec(&test, argc, argv);
}

#include "app_locale_test.moc"
