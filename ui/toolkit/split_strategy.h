#pragma once
// How a split container divides its area: panes one above the other (CHorizonSpliter) or side
// by side (CVerticalSpliter). The split position is the first pane's height or width; the
// second pane begins 2.5 pixels after it (rounded down), the gap between them is the bar.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace tandrel {

class CSplitStrategy {
  public:
    virtual ~CSplitStrategy() = default;

    // 1. Places the two panes for `position` in an area of `size`.
    void LayOut(QWidget* first, QWidget* second, QSize size, int position) const;
    // 2. The split position a new container starts with: the first pane's own size.
    int InitialPosition(const QWidget* first) const;
    // 3. The position after the container went from `oldSize` to `newSize`: recomputed from the
    //    ratio when the size along the split changed, else kept.
    int PositionAfterResize(QSize oldSize, QSize newSize, int position, float ratio) const;
    // 4. True when `point` is on the bar: from the position to 2 pixels past it.
    bool HitsBar(QPoint point, int position) const;
    Qt::CursorShape BarCursor() const;
    // 5. The position as a share of the container's size along the split.
    float Ratio(int position, QSize size) const;
    // 6. True when both panes keep at least their minimum sizes.
    bool IsAllowed(int position, QSize size, int minFirst, int minSecond) const;

    // Where the second pane begins.
    static int SecondPaneStart(int position) { return static_cast<int>(position + 2.5); }
    // The size and the coordinate along the split.
    virtual int Extent(QSize size) const = 0;
    virtual int Along(QPoint point) const = 0;
    // A bar `thickness` pixels thick across the container at `position`.
    virtual QRect BarRect(int position, QSize size, int thickness) const = 0;

  protected:
    virtual QRect PaneRect(int start, int length, QSize size) const = 0;
    virtual int ResizeAdjustment() const { return 0; }
    virtual Qt::CursorShape Cursor() const = 0;
};

// Panes one above the other; the bar is dragged up and down.
class CHorizonSpliter : public CSplitStrategy {
  public:
    int Extent(QSize size) const override { return size.height(); }
    int Along(QPoint point) const override { return point.y(); }
    QRect BarRect(int position, QSize size, int thickness) const override;

  protected:
    QRect PaneRect(int start, int length, QSize size) const override;
    // The original placed the recomputed bar one pixel lower in this orientation.
    int ResizeAdjustment() const override { return 1; }
    Qt::CursorShape Cursor() const override { return Qt::SizeVerCursor; }
};

// Panes side by side; the bar is dragged left and right.
class CVerticalSpliter : public CSplitStrategy {
  public:
    int Extent(QSize size) const override { return size.width(); }
    int Along(QPoint point) const override { return point.x(); }
    QRect BarRect(int position, QSize size, int thickness) const override;

  protected:
    QRect PaneRect(int start, int length, QSize size) const override;
    Qt::CursorShape Cursor() const override { return Qt::SizeHorCursor; }
};

}  // namespace tandrel
