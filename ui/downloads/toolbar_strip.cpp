/*
 * Paints one image from the table stretched over the whole widget, or a flat palette colour when
 * that image is null.
 */
#include "ui/downloads/toolbar_strip.h"

#include <QPainter>

#include "ui/toolkit/image_table.h"

namespace tandrel {
namespace {

constexpr int kToolbarRowSlot = 53;

}  // namespace

// The pixmap is fetched once, for the pixel ratio at construction; without a valid image size the
// height is 34.
ToolbarStrip::ToolbarStrip(const ImageTable& images, QWidget* parent)
    : QWidget(parent),
      background_(images.Pixmap(kToolbarRowSlot, devicePixelRatioF())),
      minimumHeight_(images.Size(kToolbarRowSlot).isValid() ? images.Size(kToolbarRowSlot).height()
                                                            : 34) {}

void ToolbarStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        return;
    }
    painter.drawPixmap(rect(), background_);
}

}  // namespace tandrel
