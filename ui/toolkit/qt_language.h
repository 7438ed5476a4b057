#pragma once
// Qt's own texts (the buttons of message boxes and file dialogs, the context menus of text
// fields) in the user's language: Qt's catalogue "qtbase_<language>" where the system has one,
// and beneath it our tables' words for those buttons and menus, so that a language Qt has no
// catalogue of (or a catalogue that lacks one of them) does not show them in English.

#include <QString>

namespace tandrel {

struct QtLanguageResult {
    bool catalogue = false;  // Qt's catalogue of the language was loaded
    bool tables = false;     // our tables' words stand beneath it
};

// Puts Qt's texts into the language of `languageId`, replacing what an earlier call put in;
// English (or an id that is not one of the sixteen) takes both out. Qt's catalogues are looked
// for in `folder`, or in Qt's translations folder when it is empty. Needs the application object.
QtLanguageResult ApplyQtLanguage(int languageId, const QString& folder = {});

// The name of Qt's catalogue for a language ("qtbase_zh_TW"); empty for English or an id that is
// not one of the sixteen.
QString QtCatalogueName(int languageId);

}  // namespace tandrel
