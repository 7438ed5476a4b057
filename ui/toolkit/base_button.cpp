/*
 * Paints a button from four stored pixmaps, choosing one at each paint from the enabled, down and
 * hover state. SetImages renders the pixmaps; the enter and leave handlers keep the hover flag and
 * ask for a repaint. A Look value is the index into both the slot and the pixmap array, so its
 * enumerators must keep the order of SetImages' arguments.
 */
#include "ui/toolkit/base_button.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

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
    // Disabled wins over pressed, and pressed over hover: a button disabled under the mouse shows
    // its disabled image although hovered_ is still true.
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
    // The logical size, not the pixel count: an image 42 pixels wide at ratio 1.5 counts as 28,
    // and in a button 40 wide it starts at x = 6.
    QSize size = image.deviceIndependentSize().toSize();
    painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), image);
    // Buttons that take the focus (by Tab) must show that they have it.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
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
