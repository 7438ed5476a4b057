#pragma once
// Finds the buttons that show only an image, an arrow or a symbol and have no tool tip to say
// what they do.

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace tandrel::testing {

// The visible ones under `root`, each described by its class, its parent's class and its text.
inline QStringList IconOnlyButtonsWithoutTip(const QWidget* root) {
    QStringList found;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const QString text = button->text();
        const bool worded =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (worded || !button->toolTip().trimmed().isEmpty()) continue;
        found << QStringLiteral("%1 in %2 (\"%3\")")
                     .arg(QString::fromLatin1(button->metaObject()->className()),
                          button->parentWidget()
                              ? QString::fromLatin1(
                                    button->parentWidget()->metaObject()->className())
                              : QString(),
                          text);
    }
    return found;
}

// How many visible buttons under `root` show no word (tool tip or not): a check that found
// none proves nothing.
inline int IconOnlyButtonCount(const QWidget* root) {
    const QList<QAbstractButton*> buttons = root->findChildren<QAbstractButton*>();
    return static_cast<int>(std::count_if(buttons.begin(), buttons.end(), [](QAbstractButton* b) {
        const QString text = b->text();
        return b->isVisible() &&
               std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    }));
}

}  // namespace tandrel::testing
