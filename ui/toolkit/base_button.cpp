#include "ui/toolkit/base_button.h"

#include <QEnterEvent>
#include <QPainter>

#include "ui/toolkit/image_table.h"

namespace tandrel {

CBaseButton::CBaseButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void CBaseButton::SetImages(const ImageTable& table, int normal, int hover, int pressed,
                            int disabled) {
    slots_ = {normal, hover, pressed, disabled};
    qreal ratio = devicePixelRatioF();
    for (size_t i = 0; i < slots_.size(); ++i)
        images_[i] = table.Pixmap(slots_[i], ratio);
    updateGeometry();
    update();
}

CBaseButton::Look CBaseButton::CurrentLook() const {
    if (!isEnabled()) return Look::kDisabled;
    // The button counts as down only while the mouse is over it.
    if (isDown()) return Look::kPressed;
    if (hovered_) return Look::kHover;
    return Look::kNormal;
}

int CBaseButton::CurrentSlot() const {
    return slots_[static_cast<size_t>(CurrentLook())];
}

QSize CBaseButton::sizeHint() const {
    const QPixmap& normal = images_[0];
    if (normal.isNull()) return QSize(16, 16);
    return normal.deviceIndependentSize().toSize();
}

void CBaseButton::paintEvent(QPaintEvent*) {
    const QPixmap& image = images_[static_cast<size_t>(CurrentLook())];
    if (image.isNull()) return;
    QPainter painter(this);
    QSize size = image.deviceIndependentSize().toSize();
    painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), image);
}

void CBaseButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CBaseButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace tandrel
