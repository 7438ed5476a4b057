#include "ui/toolkit/column_fit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <vector>

namespace tandrel {
namespace {

// Rows measured at once: enough for what a list shows, cheap for a list of thousands.
constexpr int kMeasureRows = 200;

}  // namespace

CColumnFit::CColumnFit(QAbstractItemView* view, QHeaderView* header)
    : QObject(view), view_(view), viewport_(view->viewport()), header_(header) {
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    viewport_->installEventFilter(this);
    connect(header_, &QHeaderView::sectionResized, this, &CColumnFit::OnSectionResized);
    connect(header_, &QHeaderView::sectionCountChanged, this, &CColumnFit::Refit);
    connect(header_, &QHeaderView::sortIndicatorChanged, this, &CColumnFit::Refit);
    if (QAbstractItemModel* model = view_->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) {
                    Measure(first, last, parent);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last) {
                    Measure(first.row(), last.row(), first.parent());
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            measured_.clear();
            Measure(0, kMeasureRows - 1, {}, false);
        });
        connect(model, &QAbstractItemModel::headerDataChanged, this, &CColumnFit::Refit);
    }
}

void CColumnFit::SetStretch(int column, int weight, int minChars) {
    stretch_[column] = Stretch{std::max(weight, 1), std::max(minChars, 0)};
    Refit();
}

void CColumnFit::SetSamples(int column, const QStringList& samples) {
    int widest = 0;
    for (const QString& sample : samples)
        widest = std::max(widest, TextWidth(sample));
    samples_[column] = widest;
    Refit();
}

void CColumnFit::MeasureRows(int column, int maxChars) {
    caps_[column] = std::max(maxChars, 1);
    Measure(0, kMeasureRows - 1, {}, false);
}

void CColumnFit::KeepWidth(int column, int width) {
    if (width <= 0) return;
    user_[column] = width;
    Refit();
}

int CColumnFit::TextWidth(const QString& text) const {
    // Measured as the item delegates measure a cell of that text.
    QStyleOptionViewItem option;
    option.initFrom(view_);
    option.font = view_->font();
    option.fontMetrics = view_->fontMetrics();
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.textElideMode = view_->textElideMode();
    return view_->style()
        ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view_)
        .width();
}

int CColumnFit::HeaderWidth(int column) const {
    const QAbstractItemModel* model = view_->model();
    if (!model) return 0;
    const QString title = model->headerData(column, Qt::Horizontal).toString();
    if (title.isEmpty()) return 0;
    const QFontMetrics metrics = header_->fontMetrics();
    const int margin = header_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header_);
    int width = metrics.horizontalAdvance(title) + 2 * margin;
    // Room for the sort arrow where it shows (the widths follow it when it moves).
    if (header_->isSortIndicatorShown() && header_->sortIndicatorSection() == column)
        width += metrics.height() + 2 * margin;
    return width;
}

int CColumnFit::FittedWidth(int column) const {
    int width = std::max(HeaderWidth(column), samples_.value(column));
    if (stretch_.contains(column)) {
        return std::max(width, stretch_[column].minChars * CharWidth());
    }
    return std::max(width, MeasuredWidth(column));
}

int CColumnFit::MeasuredWidth(int column) const {
    if (!caps_.contains(column)) return 0;
    const int cap = caps_.value(column) * CharWidth();
    return std::min(measured_.value(column), cap);
}

void CColumnFit::Measure(int first, int last, const QModelIndex& parent, bool budgeted) {
    if (!viewport_) return;
    const QAbstractItemModel* model = view_->model();
    if (!model || caps_.isEmpty() || first < 0) return;
    last = std::min({last, first + kMeasureRows - 1, model->rowCount(parent) - 1});
    if (budgeted) {
        // A budget per turn of the event loop: a list updated in many small runs (a poll of
        // thousands of rows) costs no more than one run of kMeasureRows.
        last = std::min(last, first + kMeasureRows - measuredNow_ - 1);
        if (last < first) return;
        if (measuredNow_ == 0) {
            QMetaObject::invokeMethod(
                this, [this] { measuredNow_ = 0; }, Qt::QueuedConnection);
        }
        measuredNow_ += last - first + 1;
    }
    bool wider = false;
    for (auto it = caps_.cbegin(); it != caps_.cend(); ++it) {
        const int column = it.key();
        int widest = measured_.value(column);
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model->index(row, column, parent);
            if (index.data().toString().isEmpty() && index.data(Qt::DecorationRole).isNull())
                continue;
            widest = std::max(widest, view_->sizeHintForIndex(index).width());
        }
        if (widest > measured_.value(column)) {
            measured_[column] = widest;
            wider = true;
        }
    }
    if (wider) Refit();
}

void CColumnFit::Resize(int column, int width) {
    if (header_->sectionSize(column) == width) return;
    adjusting_ = true;
    header_->resizeSection(column, width);
    adjusting_ = false;
}

void CColumnFit::Refit() {
    if (!viewport_) return;
    if (adjusting_) {
        // Asked again while resizing (the view grew or shrank meanwhile): once more after.
        refitAgain_ = true;
        return;
    }
    refitAgain_ = false;
    RefitOnce();
    if (refitAgain_) {
        refitAgain_ = false;
        RefitOnce();
    }
}

void CColumnFit::RefitOnce() {
    const QAbstractItemModel* model = view_->model();
    if (!model) return;
    const int columns = model->columnCount();
    int fixed = 0;
    int weights = 0;
    for (int column = 0; column < columns; ++column) {
        if (header_->isSectionHidden(column)) continue;
        if (stretch_.contains(column)) {
            weights += stretch_[column].weight;
            continue;
        }
        int width = user_.contains(column) ? user_.value(column) : FittedWidth(column);
        // Nothing to fit yet (no title, no rows): the column keeps its width.
        if (width > 0) {
            Resize(column, width);
        } else {
            width = header_->sectionSize(column);
        }
        fixed += width;
    }
    if (weights == 0) return;
    // The stretched columns' widths: each gets what its rows need while the width lasts; the
    // others share what is left by weight, never below their minimum.
    struct Share {
        int column;
        int weight;
        int least;
        int needs;
        int width = -1;
    };
    std::vector<Share> shares;
    for (int column = 0; column < columns; ++column) {
        if (!stretch_.contains(column) || header_->isSectionHidden(column)) continue;
        const int least = FittedWidth(column);
        shares.push_back(
            {column, stretch_[column].weight, least, std::max(least, MeasuredWidth(column))});
    }
    int rest = std::max(AvailableWidth() - fixed, 0);
    int needed = 0;
    for (const Share& share : shares)
        needed += share.needs;
    if (needed <= rest) {
        // Room for every text: what is left over goes by weight.
        const int spare = rest - needed;
        int given = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            const int extra =
                i + 1 == shares.size() ? spare - given : spare * shares[i].weight / weights;
            given += extra;
            shares[i].width = shares[i].needs + extra;
        }
    } else {
        bool settled = false;
        while (!settled) {
            settled = true;
            int open = 0;
            for (const Share& share : shares)
                if (share.width < 0) open += share.weight;
            for (Share& share : shares) {
                if (share.width >= 0 || open == 0) continue;
                if (share.needs <= rest * share.weight / open) {
                    share.width = share.needs;
                    rest -= share.needs;
                    settled = false;
                    break;
                }
            }
            if (!settled) continue;
            int given = 0;
            int last = -1;
            for (std::size_t i = 0; i < shares.size(); ++i)
                if (shares[i].width < 0) last = static_cast<int>(i);
            for (std::size_t i = 0; i < shares.size(); ++i) {
                if (shares[i].width >= 0) continue;
                const int part =
                    static_cast<int>(i) == last ? rest - given : rest * shares[i].weight / open;
                given += part;
                shares[i].width = std::max(part, shares[i].least);
            }
        }
    }
    for (const Share& share : shares)
        Resize(share.column, share.width);
}

int CColumnFit::AvailableWidth() const {
    // The same width with the vertical bar shown or not: the columns leave its room free while
    // it is hidden, so its coming and going never moves them and never brings the sideways bar.
    const int width = view_->viewport()->width();
    if (view_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
        view_->verticalScrollBar()->isVisible())
        return width;
    return width - view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
}

int CColumnFit::CharWidth() const {
    // Latin letters: a CJK font's average covers its wide glyphs and would ask for far more.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    return (view_->fontMetrics().horizontalAdvance(letters) + 25) / 26;
}

bool CColumnFit::eventFilter(QObject* watched, QEvent* event) {
    // At once: a refit that waited would let the scroll bars decide on the old widths first.
    if (watched == viewport_ && event->type() == QEvent::Resize) Refit();
    return false;
}

void CColumnFit::OnSectionResized(int column, int, int newSize) {
    if (adjusting_ || !viewport_) return;
    // The user's width for a fitted column; a stretched one takes its share again below.
    if (!stretch_.contains(column)) user_[column] = newSize;
    Refit();
}

}  // namespace tandrel
