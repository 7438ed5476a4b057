/*
 * Draws a one-pixel frame and a header strip across the top, and keeps the strip as wide as the
 * panel. The strip's height is stored only in the header label's geometry, so a resize reads it
 * back from there.
 */
#include "ui/nas/pending_panel.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "core/strings/string_table.h"
#include "ui/toolkit/pane_header.h"

namespace tandrel {
namespace {

constexpr int kDefaultStripHeight = 34;

}  // namespace

CPendingPanel::CPendingPanel(int titleId, int nasIndex, QWidget* parent)
    : CBaseDlg(parent), nasIndex_(nasIndex) {
    // Clears the dialog's window flag, so the panel is embedded in its parent instead of opening
    // as a window.
    setWindowFlags(Qt::Widget);
    header_ = CreatePaneHeader(QString::fromStdU16String(LoadText(titleId)), this);
    header_->setGeometry(0, 0, width(), kDefaultStripHeight);
}

void CPendingPanel::SetStripHeight(int height) {
    // Zero or a negative height falls back to the default of 34.
    header_->setGeometry(0, 0, width(), height > 0 ? height : kDefaultStripHeight);
}

int CPendingPanel::stripHeight() const {
    return header_->height();
}

QString CPendingPanel::title() const {
    return header_->text();
}

void CPendingPanel::resizeEvent(QResizeEvent* event) {
    CBaseDlg::resizeEvent(event);
    header_->setGeometry(0, 0, event->size().width(), header_->height());
}

void CPendingPanel::paintEvent(QPaintEvent* event) {
    CBaseDlg::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so a panel 100
    // wide needs 99 to keep its right edge visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace tandrel
