#pragma once
// Draws a percent cell with a progress bar behind its text; the text itself is painted as the
// list would paint it. Task lists and file lists share it.

#include <QStyledItemDelegate>

namespace tandrel {

// The percent a cell text stands for ("45.3" or "45.3%"), clamped to 0..100; -1 for a text
// that is not a number, which gets no bar.
double PercentOfText(const QString& text);

// The filled part of the bar drawn in `cell` for `percent`; empty when there is nothing to fill.
QRect ProgressFillRect(const QRect& cell, double percent);

class CProgressDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tandrel
