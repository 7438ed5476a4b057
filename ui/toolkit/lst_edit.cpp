/*
 * Checks the text on each change and colours the field by the result; the commit signal is sent
 * whether or not the text is valid, so its receiver has to check.
 */
#include "ui/toolkit/lst_edit.h"

#include <QKeyEvent>

namespace tandrel {

CLstEdit::CLstEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    connect(this, &QLineEdit::textChanged, this, &CLstEdit::ShowValidity);
    ShowValidity();
}

bool CLstEdit::IsValidText(const QString& text) {
    if (text.isEmpty()) return false;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        // The cap keeps a long run of digits from overflowing int and still fails the range test:
        // "12345" ends at 1000.
        value = std::min(1000, value * 10 + (c.unicode() - u'0'));
    }
    return value >= 1 && value <= 99;
}

void CLstEdit::ShowValidity() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, IsTextValid() ? QColor(Qt::white) : QColor(Qt::red));
    colours.setColor(QPalette::Text, QColor(Qt::black));
    setPalette(colours);
}

void CLstEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        emit commitRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CLstEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // This may follow a commit from Enter or Escape if the field then loses focus.
    emit commitRequested();
}

}  // namespace tandrel
