#include "ui/toolkit/qt_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <cstring>

#include "core/strings/languages.h"
#include "core/strings/text_tables.h"
#include "ui/toolkit/common_texts.h"

namespace tandrel {
namespace {

constexpr int kTextYes = 9040;
constexpr int kTextNo = 9041;
constexpr int kTextOpen = 9042;
constexpr int kTextUndo = 9043;
constexpr int kTextRedo = 9044;
constexpr int kTextCut = 9045;
constexpr int kTextCopy = 9046;
constexpr int kTextPaste = 9047;
constexpr int kTextDelete = 9048;
constexpr int kTextSelectAll = 9049;
constexpr int kTextCopyLink = 9050;

// Qt's texts that our tables name, by Qt's context and English source text. The standard
// buttons come from the platform theme ("QGnomeTheme" on GNOME desktops, else "QPlatformTheme").
struct QtText {
    const char* context;
    const char* source;
    int id;
};
constexpr QtText kQtTexts[] = {
    {"QPlatformTheme", "OK", common_text::kOk},
    {"QPlatformTheme", "Cancel", common_text::kCancel},
    {"QPlatformTheme", "&Yes", kTextYes},
    {"QPlatformTheme", "&No", kTextNo},
    {"QPlatformTheme", "Open", kTextOpen},
    {"QPlatformTheme", "Apply", common_text::kApply},
    {"QGnomeTheme", "&OK", common_text::kOk},
    {"QGnomeTheme", "&Cancel", common_text::kCancel},
    {"QFileDialog", "&Open", kTextOpen},
    {"QLineEdit", "&Undo", kTextUndo},
    {"QLineEdit", "&Redo", kTextRedo},
    {"QLineEdit", "Cu&t", kTextCut},
    {"QLineEdit", "&Copy", kTextCopy},
    {"QLineEdit", "&Paste", kTextPaste},
    {"QLineEdit", "Delete", kTextDelete},
    {"QLineEdit", "Select All", kTextSelectAll},
    {"QWidgetTextControl", "&Undo", kTextUndo},
    {"QWidgetTextControl", "&Redo", kTextRedo},
    {"QWidgetTextControl", "Cu&t", kTextCut},
    {"QWidgetTextControl", "&Copy", kTextCopy},
    {"QWidgetTextControl", "&Paste", kTextPaste},
    {"QWidgetTextControl", "Delete", kTextDelete},
    {"QWidgetTextControl", "Select All", kTextSelectAll},
    {"QWidgetTextControl", "Copy &Link Location", kTextCopyLink},
};

// Answers Qt's requests for the texts above from our tables; any other text stays Qt's.
class TableTranslator : public QTranslator {
  public:
    TableTranslator(int languageId, QObject* parent)
        : QTranslator(parent), languageId_(languageId) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int) const override {
        if (!context || !sourceText || (disambiguation && *disambiguation)) return {};
        for (const QtText& text : kQtTexts) {
            if (std::strcmp(text.context, context) == 0 &&
                std::strcmp(text.source, sourceText) == 0) {
                return QString::fromStdU16String(
                    LookUpText(TextCatalog::kTandrel, languageId_, text.id));
            }
        }
        return {};
    }

    bool isEmpty() const override { return false; }

  private:
    int languageId_;
};

// The translators this program installed (owned by the application object, which removes a
// translator from its list when the translator goes).
QPointer<QTranslator> installedCatalogue;
QPointer<QTranslator> installedTables;

void TakeOut(QPointer<QTranslator>& translator) {
    delete translator.data();
    translator = nullptr;
}

}  // namespace

QString QtCatalogueName(int languageId) {
    const LanguageInfo* info = FindLanguage(languageId);
    if (!info || languageId == kEnglishLanguageId) return {};
    QString tag = QString::fromLatin1(info->tag.data(), static_cast<qsizetype>(info->tag.size()));
    tag.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QStringLiteral("qtbase_") + tag;
}

QtLanguageResult ApplyQtLanguage(int languageId, const QString& folder) {
    QtLanguageResult result;
    QCoreApplication* app = QCoreApplication::instance();
    TakeOut(installedCatalogue);
    TakeOut(installedTables);
    const QString name = QtCatalogueName(languageId);
    if (!app || name.isEmpty()) return result;

    // Installed first, so it is asked last: only for what the catalogue does not answer.
    installedTables = new TableTranslator(languageId, app);
    QCoreApplication::installTranslator(installedTables);
    result.tables = true;

    // The exact file only: QTranslator's own search would fall back to a shorter name.
    const QString directory =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    const QString path = QDir(directory).filePath(name + QStringLiteral(".qm"));
    if (!QFileInfo::exists(path)) return result;
    auto* catalogue = new QTranslator(app);
    if (!catalogue->load(path)) {
        delete catalogue;
        return result;
    }
    installedCatalogue = catalogue;
    QCoreApplication::installTranslator(installedCatalogue);
    result.catalogue = true;
    return result;
}

}  // namespace tandrel
