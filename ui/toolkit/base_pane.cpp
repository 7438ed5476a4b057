#include "ui/toolkit/base_pane.h"

#include <QApplication>
#include <QPainter>

namespace tandrel {

CBasePane::CBasePane(QWidget* parent) : QWidget(parent) {
    // As in CBaseDlg: a pane follows the chosen font even where its parent was given another.
    setFont(QApplication::font());
}

void CBasePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
}

}  // namespace tandrel
