/*
 * Joins a line edit and a clear button into a search box that reports typing with a delay. Typing,
 * the button and Escape all end in OnTextChanged, which restarts one single-shot timer, and
 * searchText goes out only when that timer runs out.
 */
#include "ui/downloads/edit_btn_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "core/strings/string_table.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/toolkit/base_button.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/ui_scale.h"

namespace tandrel {

CEditBtnDlg::CEditBtnDlg(const ImageTable& images, QWidget* parent)
    : CBasePane(parent), edit_(new QLineEdit(this)), clear_(new CBaseButton(this)) {
    edit_->setFrame(false);
    edit_->setPlaceholderText(QString::fromStdU16String(LoadText(downloads_text::kSearch)));
    edit_->setClearButtonEnabled(false);
    clear_->SetImages(images, 65, 66, 67, 68);
    // Without a valid image 65 the button still gets a usable size.
    const QSize clearSize = images.Size(65).isValid() ? images.Size(65) : QSize(16, 16);
    clear_->setFixedSize(clearSize);
    clear_->SetToolTipText(QString::fromStdU16String(LoadText(downloads_text::kClear)));
    clear_->setEnabled(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 2, 3, 2);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(clear_);
    setFixedWidth(DluToPixelsX(font(), 99));
    connect(edit_, &QLineEdit::textChanged, this, &CEditBtnDlg::OnTextChanged);
    // Clearing counts as a text change, so the empty search also waits for the timer; the focus
    // returns to the edit for more typing.
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        edit_->clear();
        edit_->setFocus();
    });
    settled_.setSingleShot(true);
    settled_.setInterval(kQuietMs);
    connect(&settled_, &QTimer::timeout, this, [this] { emit searchText(edit_->text()); });
}

QString CEditBtnDlg::text() const {
    return edit_->text();
}

void CEditBtnDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted, so the parent widgets do not act on this Escape as well.
        event->accept();
        edit_->clear();
        return;
    }
    CBasePane::keyPressEvent(event);
}

void CEditBtnDlg::OnTextChanged(const QString& text) {
    // Starting a running timer begins its wait again: changes at 0 and 400 ms give one signal at
    // 1000 ms.
    settled_.start();
    clear_->setEnabled(!text.isEmpty());
}

void CEditBtnDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

}  // namespace tandrel
