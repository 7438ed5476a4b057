/*
 * Builds one exclusive group of checkable entries, each carrying its language code as data, and
 * stores the picked code in the settings. Choose() compares the pick with the stored code, puts
 * the check mark back when saving fails, and otherwise tells the user about the change.
 */
#include "ui/mainframe/language_menu.h"

#include <QActionGroup>

#include "core/settings/app_settings.h"
#include "core/strings/languages.h"
#include "core/strings/string_table.h"
#include "core/strings/text_tables.h"
#include "ui/app/ornell_app.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextLanguage = 9470;
constexpr int kTextDesktopLanguage = 9471;
constexpr int kTextAtNextStart = 9472;
constexpr int kTextNotSaved = 9473;

// By their own names: the Latin ones alphabetically, then Russian, Japanese, Chinese, Korean
// (fixed here: a collator would load the locale's collation data for one menu).
constexpr std::u16string_view kMenuOrder[] = {
    u"CSY", u"DAN", u"DEU", u"ENU", u"FRA", u"ITA", u"NLD", u"NOR",
    u"PLK", u"FIN", u"SVE", u"RUS", u"JPN", u"CHS", u"CHT", u"KOR",
};

QString Code(std::u16string_view code) {
    return QString::fromStdU16String(std::u16string(code));
}

}  // namespace

CLanguageMenu::CLanguageMenu(COrnellApp& app, QWidget* parent)
    : QMenu(UiText(kTextLanguage), parent), app_(app) {
    auto* group = new QActionGroup(this);
    // In upper case because it is compared exactly with the codes of the entries.
    const QString current = QString::fromStdU16String(app_.settings().language).toUpper();
    const bool known = LanguageIdForCode(app_.settings().language) != 0;
    auto add = [&](const QString& label, const QString& code) {
        QAction* action = addAction(label);
        action->setCheckable(true);
        // The code identifies the entry, not the label: ActionForCode() searches by it, and an
        // empty one means the desktop's language.
        action->setData(code);
        // An unknown code behaves like an empty one, so the desktop's entry shows for it.
        action->setChecked(code.isEmpty() ? !known : code == current);
        group->addAction(action);
        // The code is captured by value because the handler outlives this constructor. triggered()
        // is not emitted by setChecked(), so restoring a mark in Choose() does not start another
        // choice.
        connect(action, &QAction::triggered, this, [this, code] { Choose(code); });
    };
    add(UiText(kTextDesktopLanguage), QString());
    addSeparator();

    for (std::u16string_view code : kMenuOrder) {
        // A code that the language table does not hold gets no entry.
        if (const LanguageInfo* info = FindLanguage(LanguageIdForCode(code)))
            add(Code(info->name), Code(info->code));
    }
}

QAction* CLanguageMenu::ActionForCode(const QString& code) const {
    for (QAction* action : actions()) {
        // The separator is an action as well, with empty data; the checkable test keeps it from
        // matching the desktop's empty code.
        if (action->isCheckable() && action->data().toString() == code) return action;
    }
    return nullptr;
}

void CLanguageMenu::Choose(const QString& code) {
    const QString before = QString::fromStdU16String(app_.settings().language).toUpper();
    const bool wasKnown = LanguageIdForCode(app_.settings().language) != 0;
    // Picking the entry already in force, or the desktop's while the stored code is unknown,
    // neither saves nor shows a message.
    if (code == before || (code.isEmpty() && !wasKnown)) return;
    if (SetLanguageSetting(app_.store(), app_.settings(), code.toStdU16String()) !=
        platform::RegStatus::kOk) {
        // The click has already moved the mark, so it goes back to the entry of the unchanged
        // setting.
        if (QAction* action = ActionForCode(wasKnown ? before : QString()))
            action->setChecked(true);
        app_.ShowMessage(kTextNotSaved, UiText(kTextNotSaved), AppMessage::Icon::kWarning,
                         UiText(text_id::kAppTitle), parentWidget());
        return;
    }
    // Said in the chosen language too: it is the one the user reads.
    QString text = UiText(kTextAtNextStart);
    // 0 for the desktop's language leaves the message in the running language alone. Choosing DEU
    // while another language runs gives the running language's sentence, a blank line, then the
    // DEU one.
    const int chosen = code.isEmpty() ? 0 : LanguageIdForCode(code.toStdU16String());
    if (chosen != 0 && chosen != TextLanguage()) {
        text += QStringLiteral("\n\n") + QString::fromStdU16String(LookUpText(
                                             TextCatalog::kTandrel, chosen, kTextAtNextStart));
    }
    app_.ShowMessage(kTextAtNextStart, text, AppMessage::Icon::kInformation,
                     UiText(text_id::kAppTitle), parentWidget());
}

}  // namespace tandrel
