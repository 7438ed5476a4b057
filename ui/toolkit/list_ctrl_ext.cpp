#include "ui/toolkit/list_ctrl_ext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <algorithm>
#include <set>

namespace tandrel {
namespace {

// The distinct rows of a selection, in the order the selection lists them.
std::vector<int> RowsOf(const QItemSelection& selection) {
    std::vector<int> rows;
    std::set<int> seen;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (seen.insert(row).second) rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

CListCtrlExt::CListCtrlExt(QWidget* parent)
    : QTableView(parent), own_(new QStandardItemModel(this)) {
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &CListCtrlExt::KeepSortArrow);
    QTableView::setModel(own_);
    ConnectModel();
}

void CListCtrlExt::setModel(QAbstractItemModel* model) {
    records_.clear();
    QTableView::setModel(model);
    ConnectModel();
}

QStandardItemModel* CListCtrlExt::standardModel() const {
    return model() == own_ ? own_ : nullptr;
}

void CListCtrlExt::ConnectModel() {
    for (const QMetaObject::Connection& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();
    if (!model()) return;
    modelConnections_.push_back(connect(selectionModel(), &QItemSelectionModel::selectionChanged,
                                        this, &CListCtrlExt::OnSelectionChanged));
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                        &CListCtrlExt::OnRowsAboutToBeRemoved));
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
                                        [this] { records_.clear(); }));
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::rowsInserted, this,
                                        [this](const QModelIndex& parent, int first, int last) {
                                            if (!checkBoxes_ || parent.isValid() ||
                                                !standardModel())
                                                return;
                                            for (int row = first; row <= last; ++row) {
                                                if (QStandardItem* item = own_->item(row, 0))
                                                    item->setCheckable(true);
                                            }
                                        }));
}

void CListCtrlExt::SetMultiSelection(bool multiple) {
    setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

void CListCtrlExt::SetFullRowSelect(bool on) {
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CListCtrlExt::SetKeyColumn(int column) {
    keyColumn_ = column;
}

void CListCtrlExt::SetKeyProvider(std::function<QString(int row)> provider) {
    keyProvider_ = std::move(provider);
}

QString CListCtrlExt::RowKey(int row) const {
    if (keyProvider_) return keyProvider_(row);
    if (!model()) return {};
    return model()->index(row, keyColumn_).data(Qt::DisplayRole).toString();
}

int CListCtrlExt::SelectedCount() const {
    return static_cast<int>(records_.size());
}

std::vector<int> CListCtrlExt::SelectedRows() const {
    std::vector<int> rows;
    for (const Record& record : records_) {
        if (record.row.isValid()) rows.push_back(record.row.row());
    }
    return rows;
}

QStringList CListCtrlExt::SelectedKeys() const {
    QStringList keys;
    for (const Record& record : records_) {
        if (record.row.isValid()) keys.push_back(record.key);
    }
    return keys;
}

void CListCtrlExt::SelectRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) return;
    QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!HasRecord(row)) OnRowSelected(row);
}

void CListCtrlExt::DeselectRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) return;
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (HasRecord(row)) OnRowDeselected(row);
}

void CListCtrlExt::ClearSelectionRecords() {
    records_.clear();
}

bool CListCtrlExt::HasRecord(int row) const {
    return std::any_of(records_.begin(), records_.end(), [row](const Record& record) {
        return record.row.isValid() && record.row.row() == row;
    });
}

void CListCtrlExt::OnRowSelected(int row) {
    records_.push_back({QPersistentModelIndex(model()->index(row, 0)), RowKey(row)});
}

void CListCtrlExt::OnRowDeselected(int row) {
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [row](const Record& record) {
                                      return !record.row.isValid() || record.row.row() == row;
                                  }),
                   records_.end());
}

void CListCtrlExt::OnSelectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    for (int row : RowsOf(deselected)) {
        if (!selectionModel()->rowIntersectsSelection(row, QModelIndex()) && HasRecord(row)) {
            OnRowDeselected(row);
        }
    }
    for (int row : RowsOf(selected)) {
        if (!HasRecord(row)) OnRowSelected(row);
    }
}

void CListCtrlExt::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    for (int row = first; row <= last; ++row) {
        if (HasRecord(row)) OnRowDeselected(row);
    }
}

void CListCtrlExt::HideColumn(int column) {
    setColumnHidden(column, true);
}

void CListCtrlExt::ShowColumn(int column, int width) {
    setColumnHidden(column, false);
    setColumnWidth(column, width);
}

bool CListCtrlExt::IsColumnHidden(int column) const {
    return isColumnHidden(column);
}

bool CListCtrlExt::AllowDividerDrag(int column) const {
    return !IsColumnHidden(column);
}

void CListCtrlExt::SetSortArrow(int column, bool descending) {
    sortColumn_ = column;
    sortOrder_ = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    KeepSortArrow();
}

void CListCtrlExt::ClearSortArrow(int column) {
    if (column != sortColumn_) return;
    sortColumn_ = -1;
    KeepSortArrow();
}

void CListCtrlExt::KeepSortArrow() {
    // The header flips its arrow on a click by itself; the arrow only shows what the owner set.
    QHeaderView* header = horizontalHeader();
    QSignalBlocker block(header);
    header->setSortIndicatorShown(sortColumn_ >= 0);
    if (sortColumn_ >= 0) header->setSortIndicator(sortColumn_, sortOrder_);
}

void CListCtrlExt::SetImageStrip(const QPixmap& strip, QSize imageSize) {
    images_.clear();
    if (strip.isNull() || imageSize.isEmpty()) return;
    qreal ratio = strip.devicePixelRatio();
    int count = static_cast<int>(strip.deviceIndependentSize().width()) / imageSize.width();
    for (int i = 0; i < count; ++i) {
        QRect source(QPoint(static_cast<int>(i * imageSize.width() * ratio), 0), imageSize * ratio);
        QPixmap image = strip.copy(source);
        image.setDevicePixelRatio(ratio);
        images_.push_back(image);
    }
    setIconSize(imageSize);
}

QPixmap CListCtrlExt::StripImage(int image) const {
    if (image < 0 || image >= ImageCount()) return {};
    return images_[static_cast<size_t>(image)];
}

void CListCtrlExt::SetRowImage(int row, int image) {
    if (!standardModel()) return;
    if (QStandardItem* item = own_->item(row, 0))
        item->setData(StripImage(image), Qt::DecorationRole);
}

void CListCtrlExt::SetCheckBoxMode(bool on) {
    checkBoxes_ = on;
    setShowGrid(on);
    horizontalHeader()->setSectionsMovable(on);
    if (on) SetFullRowSelect(true);
    if (!on || !standardModel()) return;
    for (int row = 0; row < own_->rowCount(); ++row) {
        if (QStandardItem* item = own_->item(row, 0)) item->setCheckable(true);
    }
}

void CListCtrlExt::mousePressEvent(QMouseEvent* event) {
    // A click below the last row (or beside the columns) keeps the selection.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        event->accept();
        return;
    }
    QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    // The check box takes the press for itself; a click on it selects its row as well.
    if (checkBoxes_ && index.isValid() && event->button() == Qt::LeftButton &&
        !selectionModel()->rowIntersectsSelection(index.row(), QModelIndex())) {
        QItemSelectionModel::SelectionFlags flags = event->modifiers() & Qt::ControlModifier
                                                        ? QItemSelectionModel::Select
                                                        : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(index, flags | QItemSelectionModel::Rows);
    }
}

void CListCtrlExt::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            QTableView::keyPressEvent(event);
            emit listSelectionChanged();
            return;
        default:
            QTableView::keyPressEvent(event);
    }
}

int CListCtrlExt::DividerAt(int x) const {
    const QHeaderView* header = horizontalHeader();
    int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        int edge = header->sectionViewportPosition(column) + header->sectionSize(column);
        if (std::abs(x - edge) <= margin) return column;
    }
    return -1;
}

bool CListCtrlExt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            (type == QEvent::MouseMove &&
             static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)) {
            int column = DividerAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            if (column >= 0 && !AllowDividerDrag(column)) {
                horizontalHeader()->viewport()->unsetCursor();
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace tandrel
