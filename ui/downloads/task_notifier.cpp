/*
 * Shows short notices through the desktop's notification service, or in a small window at the
 * corner of the primary screen when MakeTaskNotifier finds no service. That choice is made once,
 * when the notifier is created. Only the desktop form takes the callback for a click.
 */
#include "ui/downloads/task_notifier.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

CornerNotifier::~CornerNotifier() {
    // The popup has no parent widget to delete it, so the notifier does.
    if (shown_) shown_->deleteLater();
}

void CornerNotifier::Notify(const QString& title, const QString& text) {
    // A new notice replaces the one before, so popups do not pile up.
    if (shown_) shown_->deleteLater();
    auto* popup =
        new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    auto* heading = new QLabel(title, popup);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* body = new QLabel(text, popup);
    // Angle brackets in the body are shown as typed, not read as rich text.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    // The width is fixed before adjustSize so that the height follows the wrapped text; the move
    // below needs the final size.
    popup->setFixedWidth(320);
    popup->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With the area's right edge at 1919, the left edge lands at 1919 - 320 - 16 = 1583.
        popup->move(area.right() - popup->width() - 16, area.bottom() - popup->height() - 16);
    }
    popup->show();
    // With the popup as context, the timer is dropped if the popup is deleted sooner.
    QTimer::singleShot(kShownMs, popup, &QWidget::close);
    shown_ = popup;
}

DesktopTaskNotifier::DesktopTaskNotifier(std::function<void()> activated)
    : clickable_(NotificationService::Available(QStringLiteral("actions"))) {
    QObject::connect(&service_, &NotificationService::actionInvoked, &service_,
                     [activated = std::move(activated)](uint, const QString& action) {
                         if (action == NotificationService::kDefaultAction && activated) {
                             activated();
                         }
                     });
}

void DesktopTaskNotifier::Notify(const QString& title, const QString& text) {
    DesktopNotice notice;
    notice.summary = title;
    notice.body = text;
    // The default action is the click on the notice; its label is not shown.
    if (clickable_) notice.actions = {NotificationService::kDefaultAction, title};
    notice.timeoutMs = CornerNotifier::kShownMs;
    service_.Show(notice);
}

std::unique_ptr<TaskNotifier> MakeTaskNotifier(std::function<void()> activated) {
    if (NotificationService::Available()) {
        return std::make_unique<DesktopTaskNotifier>(std::move(activated));
    }
    return std::make_unique<CornerNotifier>();
}

}  // namespace tandrel
