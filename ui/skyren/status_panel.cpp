/*
 * Builds and updates the controls that the check and download windows share. The constructor lays
 * them out in the dialog, SetProgress moves the bar while work runs, and ShowEnd swaps the bar for
 * the closing text. The widgets are children of the dialog, which deletes them, so the panel holds
 * plain pointers and must not be used after the dialog is gone.
 */
#include "ui/skyren/status_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/toolkit/base_dlg.h"
#include "ui/toolkit/image_table.h"

namespace tandrel::skyren {
namespace {

constexpr int kPictureSide = 48;

QPixmap Picture(bool error) {
    const QIcon icon = error ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)
                             : QIcon(AppIconResource());
    return icon.pixmap(kPictureSide, kPictureSide);
}

}  // namespace

StatusPanel::StatusPanel(QWidget* dialog, const QString& first, const QString& button)
    : dialog_(dialog) {
    picture_ = new QLabel(dialog);
    picture_->setPixmap(Picture(false));
    first_ = new QLabel(first, dialog);
    first_->setObjectName(QStringLiteral("firstLine"));
    QFont bold = first_->font();
    bold.setBold(true);
    first_->setFont(bold);
    bar_ = new QProgressBar(dialog);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    second_ = new QLabel(dialog);
    second_->setObjectName(QStringLiteral("secondLine"));
    second_->setWordWrap(true);
    second_->hide();
    button_ = new QPushButton(button, dialog);
    button_->setDefault(true);
    // Registered as Cancel so that the dialog draws its footer strip behind this row; the click
    // itself is wired by the window.
    if (auto* base = qobject_cast<CBaseDlg*>(dialog)) base->SetCancelButton(button_);

    auto* texts = new QVBoxLayout;
    texts->addWidget(first_);
    texts->addWidget(bar_);
    texts->addWidget(second_);
    texts->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(picture_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    // Kept as a member so AddButton can append to the row; the leading stretch holds the buttons
    // at the right.
    buttons_ = new QHBoxLayout;
    buttons_->addStretch(1);
    buttons_->addWidget(button_);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons_);
    dialog->setMinimumWidth(380);
}

// May be called while the dialog is on screen: the layout then shows the new button too.
QPushButton* StatusPanel::AddButton(const QString& text) {
    auto* button = new QPushButton(text, dialog_);
    buttons_->addWidget(button);
    return button;
}

// QProgressBar ignores a value outside 0 to 100: after 95, a call with 101 leaves it at 95.
void StatusPanel::SetProgress(int percent) {
    bar_->setValue(percent);
}

// The error picture stays once set, as a later call without `error` does not restore the icon. An
// empty `second` keeps that line hidden.
void StatusPanel::ShowEnd(const QString& first, const QString& second, bool error) {
    if (error) picture_->setPixmap(Picture(true));
    first_->setText(first);
    bar_->hide();
    second_->setText(second);
    second_->setVisible(!second.isEmpty());
}

}  // namespace tandrel::skyren
