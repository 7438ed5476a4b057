// Qt's own texts in the user's language: message box buttons, the file dialog's buttons and the
// context menu of a text field, from Qt's catalogue where the system has one and from our tables
// where it has none.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/strings/languages.h"
#include "ui/toolkit/qt_language.h"

namespace tandrel {
namespace {

struct ShownTexts {
    QString yes, no, ok, cancel;
    QString fileOpen, fileCancel;
    QStringList menu;  // the text field's context menu, without shortcuts and separators
};

ShownTexts Shown() {
    ShownTexts shown;
    QMessageBox question(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                         QMessageBox::Yes | QMessageBox::No);
    shown.yes = question.button(QMessageBox::Yes)->text();
    shown.no = question.button(QMessageBox::No)->text();
    QMessageBox confirm(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Ok | QMessageBox::Cancel);
    shown.ok = confirm.button(QMessageBox::Ok)->text();
    shown.cancel = confirm.button(QMessageBox::Cancel)->text();

    // Qt's own dialog: the desktop's native one speaks the desktop's language by itself.
    QFileDialog files(nullptr, QStringLiteral("t"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFiles);
    if (auto* box = files.findChild<QDialogButtonBox*>()) {
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) shown.fileOpen = open->text();
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            shown.fileCancel = cancel->text();
    }

    QLineEdit field;
    field.setText(QStringLiteral("text"));
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) shown.menu.push_back(action->text().section(u'\t', 0, 0));
    }
    return shown;
}

bool HasCatalogue(int languageId) {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u'/' +
                         QtCatalogueName(languageId) + QStringLiteral(".qm"));
}

// CI installs Qt's catalogues (scripts/install-deps.sh): there a missing one is a fault.
#define REQUIRE_CATALOGUE(languageId)                                                     \
    do {                                                                                  \
        if (!HasCatalogue(languageId)) {                                                  \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                      \
                QFAIL("Qt's catalogue is missing although scripts/install-deps.sh ran");  \
            QSKIP("Qt's catalogue is not installed here (scripts/install-deps.sh does)"); \
        }                                                                                 \
    } while (false)

}  // namespace

class QtLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        ApplyQtLanguage(kEnglishLanguageId);
        SetTextLanguage(kEnglishLanguageId);
    }

    void catalogueNames() {
        QCOMPARE(QtCatalogueName(1031), QStringLiteral("qtbase_de"));
        QCOMPARE(QtCatalogueName(1028), QStringLiteral("qtbase_zh_TW"));
        QCOMPARE(QtCatalogueName(2052), QStringLiteral("qtbase_zh_CN"));
        QCOMPARE(QtCatalogueName(1044), QStringLiteral("qtbase_nb"));
        QCOMPARE(QtCatalogueName(kEnglishLanguageId), QString());
        QCOMPARE(QtCatalogueName(9999), QString());
    }

    void textsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("withCatalogues");  // false: a folder without Qt's catalogues
        QTest::addColumn<bool>("catalogue");       // Qt's catalogue is expected to be loaded
        QTest::addColumn<QStringList>("buttons");  // Yes, No, OK, Cancel, file Open, file Cancel
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("German, Qt's catalogue")
            << 1031 << true << true
            << QStringList{"&Ja", "&Nein", "OK", "Abbrechen", "&Öffnen", "Abbrechen"}
            << QStringList{"&Rückgängig", "Wieder&herstellen", "&Ausschneiden",  "&Kopieren",
                           "Einf&ügen",   "Löschen",           "Alles auswählen"};
        QTest::newRow("Japanese, Qt's catalogue")
            << 1041 << true << true
            << QStringList{"はい(&Y)", "いいえ(&N)", "OK", "キャンセル", "開く(&O)", "キャンセル"}
            << QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                           "貼り付け(&P)", "削除",         "すべてを選択"};
        // Qt has no Swedish and no Norwegian Bokmål catalogue: our tables name them.
        QTest::newRow("Swedish, our tables")
            << 1053 << true << false
            << QStringList{"&Ja", "&Nej", "OK", "Avbryt", "&Öppna", "Avbryt"}
            << QStringList{"&Ångra",      "&Gör om", "Klipp &ut",   "&Kopiera",
                           "Klistra &in", "Ta bort", "Markera allt"};
        QTest::newRow("Norwegian, our tables")
            << 1044 << true << false
            << QStringList{"&Ja", "&Nei", "OK", "Avbryt", "&Åpne", "Avbryt"}
            << QStringList{"&Angre",   "&Gjør om", "Klipp &ut", "&Kopier",
                           "&Lim inn", "Slett",    "Merk alt"};
        // Finnish where Qt's catalogue is missing: our word for Cancel, not Qt's ("Peru").
        QTest::newRow("Finnish, no catalogue installed")
            << 1035 << false << false
            << QStringList{"&Kyllä", "&Ei", "OK", "Peruuta", "&Avaa", "Peruuta"}
            << QStringList{"&Kumoa", "&Tee uudelleen", "L&eikkaa",      "K&opioi",
                           "&Liitä", "Poista",         "Valitse kaikki"};
        QTest::newRow("English, Qt's own")
            << kEnglishLanguageId << true << false
            << QStringList{"&Yes", "&No", "OK", "Cancel", "&Open", "Cancel"}
            << QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
    }

    void textsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(bool, withCatalogues);
        QFETCH(bool, catalogue);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, menu);
        if (catalogue) REQUIRE_CATALOGUE(language);
        QTemporaryDir empty;
        SetTextLanguage(language);
        const QtLanguageResult result =
            ApplyQtLanguage(language, withCatalogues ? QString() : empty.path());
        QCOMPARE(result.catalogue, catalogue);
        QCOMPARE(result.tables, language != kEnglishLanguageId);
        const ShownTexts shown = Shown();
        QCOMPARE((QStringList{shown.yes, shown.no, shown.ok, shown.cancel, shown.fileOpen,
                              shown.fileCancel}),
                 buttons);
        QCOMPARE(shown.menu, menu);
    }

    // A second language replaces the first one whole: nothing of the first one's catalogue is
    // left beneath, and English takes everything out again.
    void aNewLanguageReplacesTheOld() {
        REQUIRE_CATALOGUE(1041);
        SetTextLanguage(1041);
        QVERIFY(ApplyQtLanguage(1041).catalogue);
        QCOMPARE(Shown().yes, QStringLiteral("はい(&Y)"));
        SetTextLanguage(1053);
        QVERIFY(!ApplyQtLanguage(1053).catalogue);
        const ShownTexts swedish = Shown();
        QCOMPARE(swedish.yes, QStringLiteral("&Ja"));
        // Texts our tables do not name fall through to English, not to the earlier Japanese.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Look in:"));
        SetTextLanguage(kEnglishLanguageId);
        ApplyQtLanguage(kEnglishLanguageId);
        QCOMPARE(Shown().yes, QStringLiteral("&Yes"));
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // The platform theme names the standard buttons; the generic one, whatever the desktop.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    tandrel::QtLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_language_test.moc"
