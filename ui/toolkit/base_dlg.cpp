/*
 * Paints a dialog's background in two bands and derives the lower one from the position of the OK
 * or Cancel button. The band is not stored: each paint asks FooterTop again, so it follows the
 * buttons when the layout moves them. The buttons are held in QPointers, which turn null when a
 * button is deleted.
 */
#include "ui/toolkit/base_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

CBaseDlg::CBaseDlg(QWidget* parent) : QDialog(parent) {
    // The application font is the user-interface font (set at start-up); a dialog that was
    // given another font by its parent still follows the chosen one.
    setFont(QApplication::font());
    setAutoFillBackground(false);
}

void CBaseDlg::SetOkButton(QAbstractButton* button) {
    ok_ = button;
    update();
}

void CBaseDlg::SetCancelButton(QAbstractButton* button) {
    cancel_ = button;
    update();
}

QPushButton* CBaseDlg::AddOkCancelRow(QBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(UiText(common_text::kOk), this);
    auto* cancel = new QPushButton(UiText(common_text::kCancel), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetOkButton(ok);
    SetCancelButton(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return ok;
}

int CBaseDlg::FooterTop() const {
    QAbstractButton* anchor = ok_ ? ok_.data() : cancel_.data();
    if (!anchor) return -1;
    // The button may sit inside nested widgets, so its corner is mapped to dialog coordinates; it
    // must be a descendant of the dialog.
    QPoint top = anchor->mapTo(this, QPoint(0, 0));
    // The clamp keeps a button near the top edge from giving a negative value, which paintEvent
    // would take for no footer.
    return std::max(0, top.y() - DluToPixelsY(font(), 5));
}

void CBaseDlg::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRect all = rect();
    painter.fillRect(all, palette().color(QPalette::Base));
    if (int footer = FooterTop(); footer >= 0) {
        painter.fillRect(QRect(0, footer, all.width(), all.height() - footer),
                         palette().color(QPalette::Button));
    }
    QDialog::paintEvent(event);
}

}  // namespace tandrel
