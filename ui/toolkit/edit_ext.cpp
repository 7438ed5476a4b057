#include "ui/toolkit/edit_ext.h"

#include <QKeyEvent>
#include <QMetaObject>

namespace tandrel {

CEditExt::CEditExt(QWidget* parent) : QLineEdit(parent) {}

void CEditExt::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            QMetaObject::invokeMethod(this, &CEditExt::editEnter, Qt::QueuedConnection);
            return;
        case Qt::Key_Escape:
            // Swallowed, so that a dialog does not close under the user's typing.
            event->accept();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

}  // namespace tandrel
