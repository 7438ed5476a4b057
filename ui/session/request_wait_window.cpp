/*
 * Turns a click on the button, Escape and the title bar's close into one cancel request. The three
 * paths meet in Cancel(), which runs the callback at most once and leaves the dialog on screen.
 * Whoever created the dialog has to hide and delete it when the wait is over.
 */
#include "ui/session/request_wait_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextWaitingForNas = 9030;

}  // namespace

CRequestWaitWindow::CRequestWaitWindow(const QString& host, std::function<void()> onCancel,
                                       QWidget* parent)
    : QDialog(parent), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("requestWaitWindow"));
    setWindowTitle(UiText(text_id::kAppTitle));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QString::fromStdU16String(LoadText(kTextWaitingForNas, host.toStdU16String())), this);
    text->setWordWrap(true);
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(UiText(common_text::kCancel), this);
    cancel_->setDefault(true);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &CRequestWaitWindow::Cancel);
}

// QDialog::reject() is not called, as it would hide the dialog while the request is still running.
void CRequestWaitWindow::reject() {
    Cancel();
}

void CRequestWaitWindow::Cancel() {
    if (cancelled_) return;
    // Set before the callback, so a callback that leads back here does nothing.
    cancelled_ = true;
    cancel_->setEnabled(false);
    if (onCancel_) onCancel_();
}

}  // namespace tandrel
