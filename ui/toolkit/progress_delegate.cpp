/*
 * Cells whose text reads as a number are painted in layers: the style's item without its text, a
 * track, the filled part, then the text. PercentOfText decides whether a cell gets this treatment,
 * ProgressFillRect sizes the fill, and other cells go to QStyledItemDelegate unchanged.
 */
#include "ui/toolkit/progress_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tandrel {
namespace {

// Room between the cell's edges and the bar, so neighbouring rows' bars stay apart.
constexpr int kBarInset = 2;

}  // namespace

// Spaces are trimmed on both sides of the sign, so "45.3 %" gives 45.3. A negative number such as
// "-5" is clamped to 0, which leaves -1 to mean "not a number" and nothing else.
double PercentOfText(const QString& text) {
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%'))) number.chop(1);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return -1;
    return std::clamp(value, 0.0, 100.0);
}

// A cell 104 wide and 20 high holds a bar of 100 by 16, and 45.3 percent fills 45 pixels of it. A
// share that rounds to no pixels, such as 0.4 percent here, gives an empty rectangle.
QRect ProgressFillRect(const QRect& cell, double percent) {
    const QRect bar = cell.adjusted(kBarInset, kBarInset, -kBarInset, -kBarInset);
    if (percent <= 0 || bar.width() <= 0 || bar.height() <= 0) return {};
    const int width = static_cast<int>(std::lround(bar.width() * std::min(percent, 100.0) / 100));
    return width > 0 ? QRect(bar.topLeft(), QSize(width, bar.height())) : QRect();
}

void CProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const double percent = PercentOfText(item.text);
    if (percent < 0) {
        // The base class fills its own copy of the option, so it gets the untouched `option`, not
        // `item`.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = item.text;
    // The row's background, selection and focus first; the bar and the text go over them.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // On a selected row the background is already the highlight colour, so track and fill switch
    // to the highlighted text colour to stand out from it.
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // A faint track shows where the bar ends; the filled part is the highlight, see-through
    // so the text stays readable.
    QColor track = item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Mid);
    track.setAlpha(selected ? 40 : 50);
    QColor fill =
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Highlight);
    fill.setAlpha(selected ? 90 : 110);
    // The view uses the same painter for other cells, so the font and pen set below must not
    // outlast this one.
    painter->save();
    painter->fillRect(option.rect.adjusted(kBarInset, kBarInset, -kBarInset, -kBarInset), track);
    const QRect filled = ProgressFillRect(option.rect, percent);
    if (filled.isValid()) painter->fillRect(filled, fill);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    painter->setFont(item.font);
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect inner = textRect.adjusted(margin, 0, -margin, 0);
    painter->drawText(inner, static_cast<int>(item.displayAlignment),
                      item.fontMetrics.elidedText(text, item.textElideMode, inner.width()));
    painter->restore();
}

}  // namespace tandrel
