/*
 * Stores a page's background and the wizard buttons it wants, and emits wizardButtonsChanged so
 * that a listening sheet can apply them at once.
 */
#include "ui/toolkit/base_prop_page.h"

#include <QPainter>

namespace tandrel {

CBasePropPage::CBasePropPage(QWidget* parent) : QWidget(parent) {}

void CBasePropPage::SetBackgroundBrush(const QBrush& brush) {
    background_ = brush;
    update();
}

void CBasePropPage::SetWizardButtons(int buttons, const QString& finishText) {
    wizardButtons_ = buttons;
    finishText_ = finishText;
    emit wizardButtonsChanged();
}

void CBasePropPage::paintEvent(QPaintEvent* event) {
    if (background_) {
        QPainter painter(this);
        painter.fillRect(rect(), *background_);
    }
    QWidget::paintEvent(event);
}

}  // namespace tandrel
