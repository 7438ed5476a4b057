#include "ui/downloads/task_notifier.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

CornerNotifier::~CornerNotifier() {
    if (shown_) shown_->deleteLater();
}

void CornerNotifier::Notify(const QString& title, const QString& text) {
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
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    popup->setFixedWidth(320);
    popup->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        popup->move(area.right() - popup->width() - 16, area.bottom() - popup->height() - 16);
    }
    popup->show();
    QTimer::singleShot(kShownMs, popup, &QWidget::close);
    shown_ = popup;
}

}  // namespace tandrel
