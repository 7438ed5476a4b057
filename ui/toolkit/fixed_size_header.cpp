#include "ui/toolkit/fixed_size_header.h"

#include <QMouseEvent>

namespace tandrel {

CFixedSizeHeader::CFixedSizeHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
}

void CFixedSizeHeader::mouseMoveEvent(QMouseEvent* event) {
    QHeaderView::mouseMoveEvent(event);
    viewport()->unsetCursor();
}

void CFixedSizeHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a divider would fit the column to its contents.
    event->accept();
}

}  // namespace tandrel
