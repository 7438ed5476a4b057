/*
 * The split arithmetic is written once in the base class in terms of Extent and Along, and a
 * subclass supplies the axis, the rectangles and the cursor. The strategies store nothing:
 * position, ratio and sizes come in with each call.
 */
#include "ui/toolkit/split_strategy.h"

#include <QWidget>
#include <algorithm>

namespace tandrel {

// In an extent of 600, position 150 gives the first pane 150 pixels and starts the second at 152
// with 448. The clamps keep both panes inside when the position lies past the end; the second then
// gets length 0.
void CSplitStrategy::LayOut(QWidget* first, QWidget* second, QSize size, int position) const {
    int extent = Extent(size);
    int firstLength = std::clamp(position, 0, extent);
    int secondStart = std::min(SecondPaneStart(firstLength), extent);
    if (first) first->setGeometry(PaneRect(0, firstLength, size));
    if (second) second->setGeometry(PaneRect(secondStart, extent - secondStart, size));
}

int CSplitStrategy::InitialPosition(const QWidget* first) const {
    return first ? Extent(first->size()) : 0;
}

int CSplitStrategy::PositionAfterResize(QSize oldSize, QSize newSize, int position,
                                        float ratio) const {
    // A change across the split alone must not shift the bar through truncation or the adjustment
    // below. With ratio 0.25 and a height going from 600 to 800, CHorizonSpliter gives 200 + 1 =
    // 201.
    if (Extent(oldSize) == Extent(newSize)) return position;
    int recomputed = static_cast<int>(ratio * static_cast<float>(Extent(newSize)));
    return recomputed + ResizeAdjustment();
}

bool CSplitStrategy::HitsBar(QPoint point, int position) const {
    int along = Along(point);
    return along >= position && along <= position + 2;
}

Qt::CursorShape CSplitStrategy::BarCursor() const {
    return Cursor();
}

float CSplitStrategy::Ratio(int position, QSize size) const {
    int extent = Extent(size);
    return extent > 0 ? static_cast<float>(position) / static_cast<float>(extent) : 0.0f;
}

bool CSplitStrategy::IsAllowed(int position, QSize size, int minFirst, int minSecond) const {
    // The gap counts against the second pane: with extent 600 and minSecond 100, 498 is the last
    // allowed position, since 498 + 2.5 rounds down to 500.
    return position >= minFirst && Extent(size) - SecondPaneStart(position) >= minSecond;
}

QRect CHorizonSpliter::PaneRect(int start, int length, QSize size) const {
    return QRect(0, start, size.width(), std::max(0, length));
}

QRect CHorizonSpliter::BarRect(int position, QSize size, int thickness) const {
    // Position 150 and thickness 5 cover 149 to 153, laid over the gap at 150 and 151.
    return QRect(0, position - thickness / 2 + 1, size.width(), thickness);
}

QRect CVerticalSpliter::PaneRect(int start, int length, QSize size) const {
    return QRect(start, 0, std::max(0, length), size.height());
}

QRect CVerticalSpliter::BarRect(int position, QSize size, int thickness) const {
    return QRect(position - thickness / 2 + 1, 0, thickness, size.height());
}

}  // namespace tandrel
