/*
 * Lays out and paints a legend whose items wrap into rows. SetItems measures the texts into
 * widths_, and the size hints, the wrapping and the painting all read those stored widths, so the
 * room asked for matches the rows drawn. RowStarts decides the wrapping for both heightForWidth
 * and paintEvent. The widths outlive a change of text, which keeps items from shifting sideways as
 * the numbers in them get shorter and longer.
 */
#include "ui/details/speed_legend.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace tandrel {
namespace {

int MarkWidth(const QFontMetrics& metrics) {
    return metrics.height();
}

int Spacing(const QFontMetrics& metrics) {
    return metrics.height();
}

}  // namespace

CSpeedLegend::CSpeedLegend(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList CSpeedLegend::texts() const {
    QStringList list;
    for (const Item& item : items_)
        list << item.text;
    return list;
}

void CSpeedLegend::SetItems(std::vector<Item> items) {
    // Both sizes depend on items_ and widths_, so they are taken before either is replaced.
    const int before = heightForWidth(width());
    const QSize hintBefore = sizeHint();
    const bool sameItems = items.size() == items_.size();
    items_ = std::move(items);
    // Another number of items means the old widths no longer belong to the same entries, so
    // measuring starts again from zero.
    if (!sameItems) widths_.assign(items_.size(), 0);
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // With a font height of 15 an item takes a mark of 15, a gap of 5, its text and 1 spare
        // pixel.
        const int w = MarkWidth(metrics) + metrics.height() / 3 +
                      metrics.horizontalAdvance(items_[i].text) + 1;
        widths_[i] = std::max(widths_[i], w);
    }
    // Read out by screen readers: the texts are painted, not labels.
    const QString spoken = texts().join(QStringLiteral("; "));
    if (accessibleName() != spoken) setAccessibleName(spoken);
    // Only a legend that needs other room asks for a new layout.
    if (heightForWidth(width()) != before || sizeHint() != hintBefore) updateGeometry();
    update();
}

int CSpeedLegend::ItemWidth(std::size_t index) const {
    return index < widths_.size() ? widths_[index] : 0;
}

std::vector<std::size_t> CSpeedLegend::RowStarts(int width) const {
    const QFontMetrics metrics(font());
    std::vector<std::size_t> starts;
    int x = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int w = ItemWidth(i);
        // The x > 0 test leaves an item wider than the whole row on a row of its own. For example,
        // widths of 100, 120 and 90 with a spacing of 15 at width 240 give the starts 0 and 2: the
        // second item ends at 235, the third would end at 340.
        if (starts.empty() || items_[i].newRow || (x > 0 && x + w > width)) {
            starts.push_back(i);
            x = 0;
        }
        x += w + Spacing(metrics);
    }
    return starts;
}

QSize CSpeedLegend::sizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    int row = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].newRow) row = 0;
        // Spacing counts only between items, as in RowStarts, so a widget of exactly the hinted
        // width needs no extra wrap.
        row += ItemWidth(i) + (row > 0 ? Spacing(metrics) : 0);
        widest = std::max(widest, row);
    }
    return {widest, heightForWidth(widest)};
}

QSize CSpeedLegend::minimumSizeHint() const {
    int widest = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        widest = std::max(widest, ItemWidth(i));
    return {widest, QFontMetrics(font()).height()};
}

int CSpeedLegend::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    // An empty legend still takes one row.
    const std::size_t rows = std::max<std::size_t>(1, RowStarts(std::max(width, 1)).size());
    return static_cast<int>(rows) * (metrics.height() + 2);
}

void CSpeedLegend::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    const QFontMetrics metrics(font());
    const std::vector<std::size_t> starts = RowStarts(width());
    const int lineHeight = metrics.height() + 2;
    const int mark = MarkWidth(metrics);
    for (std::size_t row = 0; row < starts.size(); ++row) {
        const std::size_t end = row + 1 < starts.size() ? starts[row + 1] : items_.size();
        const int y = static_cast<int>(row) * lineHeight;
        const int middle = y + lineHeight / 2;
        int x = 0;
        for (std::size_t i = starts[row]; i < end; ++i) {
            const Item& item = items_[i];
            if (item.mark == Mark::kBox) {
                const int side = metrics.height() * 2 / 3;
                p.fillRect(QRect(x + (mark - side) / 2, middle - side / 2, side, side), item.color);
            } else {
                p.setPen(QPen(item.color, std::max(1.0, metrics.height() / 12.0), Qt::DashLine));
                p.drawLine(QPoint(x, middle), QPoint(x + mark, middle));
            }
            p.setPen(palette().color(QPalette::WindowText));
            const int textX = x + mark + metrics.height() / 3;
            p.drawText(QRect(textX, y, width() - textX, lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, item.text);
            x += ItemWidth(i) + Spacing(metrics);
        }
    }
}

}  // namespace tandrel
