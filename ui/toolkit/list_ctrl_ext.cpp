#include "ui/toolkit/list_ctrl_ext.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <algorithm>

#include "ui/toolkit/elided_tips.h"

namespace tandrel {

CListCtrlExt::CListCtrlExt(QWidget* parent)
    : QTableView(parent), own_(new QStandardItemModel(this)) {
    verticalHeader()->hide();
    setShowGrid(false);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setHighlightSections(false);
    // A cell cut to "…" by a narrow column shows its whole text as its tool tip.
    ShowElidedTextTips(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &CListCtrlExt::KeepSortArrow);
    QTableView::setModel(own_);
    ConnectModel();
}

void CListCtrlExt::setModel(QAbstractItemModel* model) {
    // The records name rows of the old model, so they go first. QTableView::setModel then installs
    // a new selection model, and ConnectModel has to run after it to listen to that one.
    ClearSelectionRecords();
    QTableView::setModel(model);
    ConnectModel();
}

QStandardItemModel* CListCtrlExt::standardModel() const {
    return model() == own_ ? own_ : nullptr;
}

void CListCtrlExt::ConnectModel() {
    // Cuts only the connections made here, so a second call, even for the same model, leaves no
    // slot connected twice and no old model still reporting to the list.
    for (const QMetaObject::Connection& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();
    if (!model()) return;
    modelConnections_.push_back(connect(selectionModel(), &QItemSelectionModel::selectionChanged,
                                        this, &CListCtrlExt::OnSelectionChanged));
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                        &CListCtrlExt::OnRowsAboutToBeRemoved));
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::rowsRemoved, this,
                                        &CListCtrlExt::DropRecordsOfLostRows));
    // On a model reset the selection model clears itself without sending selectionChanged, so the
    // records have to be emptied from this signal.
    modelConnections_.push_back(connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
                                        &CListCtrlExt::ClearSelectionRecords));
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

void CListCtrlExt::SetRowFinder(std::function<int(const QString& key)> finder) {
    // Records made without a finder hold a persistent index, those made with one hold only a key.
    // RowOf reads every record by the current finder, so old ones cannot be kept across the
    // change.
    ClearSelectionRecords();
    rowFinder_ = std::move(finder);
}

// With a finder, a negative result means the row is gone. Without one, Qt moves the persistent
// index along with its row and makes it invalid when the row is removed.
int CListCtrlExt::RowOf(const Record& record) const {
    if (rowFinder_) return rowFinder_(record.key);
    return record.row.isValid() ? record.row.row() : -1;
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
    rows.reserve(records_.size());
    for (const Record& record : records_) {
        // A record whose key the finder does not find now is left out, so the result can be
        // shorter than SelectedCount.
        if (const int row = RowOf(record); row >= 0) rows.push_back(row);
    }
    return rows;
}

QStringList CListCtrlExt::SelectedKeys() const {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(records_.size()));
    for (const Record& record : records_) {
        // Found by key, a record leaves with its row: no need to look the row up.
        if (rowFinder_ || RowOf(record) >= 0) keys.push_back(record.key);
    }
    return keys;
}

void CListCtrlExt::SelectRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) return;
    QModelIndex index = model()->index(row, 0);
    // Select without a clear adds to the selection: rows selected before stay selected and keep
    // their earlier places in the records.
    selectionModel()->setCurrentIndex(index,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The call above normally records the row through OnSelectionChanged. A row that is already
    // selected causes no such signal, for example after ClearSelectionRecords, and is recorded
    // here.
    if (!HasRecord(row)) OnRowSelected(row);
}

void CListCtrlExt::DeselectRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) return;
    selectionModel()->select(model()->index(row, 0),
                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (HasRecord(row)) OnRowDeselected(row);
}

// With ten rows, {5, 2, 3, 2} makes 2 the current row, selects the ranges 2-3 and 5-5, and records
// 5, 2, 3. An empty list clears both the selection and the records and leaves the current row
// alone.
void CListCtrlExt::SelectRowsInOrder(const std::vector<int>& rows) {
    if (!model()) return;
    const int count = model()->rowCount();
    std::vector<int> wantedRows;
    wantedRows.reserve(rows.size());
    for (int row : rows) {
        if (row >= 0 && row < count) wantedRows.push_back(row);
    }
    // Taken before the sort, which loses the order given.
    const int mark = wantedRows.empty() ? -1 : wantedRows.back();
    std::sort(wantedRows.begin(), wantedRows.end());
    wantedRows.erase(std::unique(wantedRows.begin(), wantedRows.end()), wantedRows.end());
    // Neighbouring rows form one range: a restored select-all is one range, not thousands.
    QItemSelection wanted;
    const int lastColumn = std::max(model()->columnCount() - 1, 0);
    for (size_t i = 0; i < wantedRows.size();) {
        size_t j = i;
        while (j + 1 < wantedRows.size() && wantedRows[j + 1] == wantedRows[j] + 1)
            ++j;
        wanted.append(QItemSelectionRange(model()->index(wantedRows[i], 0),
                                          model()->index(wantedRows[j], lastColumn)));
        i = j + 1;
    }
    // While this is set, OnSelectionChanged returns at once; otherwise it would record the rows
    // top to bottom instead of in the caller's order.
    batchSelecting_ = true;
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (mark >= 0)
        selectionModel()->setCurrentIndex(model()->index(mark, 0), QItemSelectionModel::NoUpdate);
    batchSelecting_ = false;
    // Emptied before the loop, so that HasRecord is true only for rows the loop has already
    // recorded, which is how a repeated row counts once.
    ClearSelectionRecords();
    for (int row : rows) {
        if (row >= 0 && row < count && !HasRecord(row)) OnRowSelected(row);
    }
}

void CListCtrlExt::ClearSelectionRecords() {
    records_.clear();
    byKey_.clear();
    lostRecords_ = false;
}

// Returns the end of records_ when nothing matches. The key the row shows now is looked up in
// byKey_ first; only AlsoByRow goes on to walk all the records.
CListCtrlExt::Records::const_iterator CListCtrlExt::FindRecord(int row, Search search) const {
    const QString key = RowKey(row);
    auto it = byKey_.constFind(key);
    // Keys are unique where rows are found by key: the row showing a recorded key is its row.
    if (rowFinder_ && it != byKey_.cend()) return it.value();
    // Without a finder several rows may show the same key. If rows 1 and 4 both show "A" and are
    // recorded, the hash yields both records and RowOf tells which belongs to the row asked for.
    for (; it != byKey_.cend() && it.key() == key; ++it) {
        if (RowOf(*it.value()) == row) return it.value();
    }
    // HasRecord stops here. It is asked for every newly selected row, and a walk through all
    // records for each of them would make a large select-all quadratic.
    if (search == Search::ByKey) return records_.cend();
    // The row's key changed after it was recorded: rare, and only for a row that was selected.
    return std::find_if(records_.cbegin(), records_.cend(),
                        [this, row](const Record& record) { return RowOf(record) == row; });
}

bool CListCtrlExt::HasRecord(int row) const {
    return FindRecord(row, Search::ByKey) != records_.cend();
}

void CListCtrlExt::OnRowSelected(int row) {
    QString key = RowKey(row);
    QPersistentModelIndex tracked;
    if (!rowFinder_) {
        tracked = QPersistentModelIndex(model()->index(row, 0));
    } else if (key.isEmpty()) {
        return;  // no key finds this row again
    }
    // A std::list keeps its iterators valid while other records come and go, which the iterators
    // stored in byKey_ rely on. The key is moved into the record, so the next line reads it back
    // from there.
    records_.push_back({tracked, std::move(key)});
    byKey_.insert(records_.back().key, std::prev(records_.cend()));
}

void CListCtrlExt::OnRowDeselected(int row) {
    // A row that lost its selection was selected, so it has a record unless it had no key to
    // record: the search by row is for a row whose key changed since.
    const auto record = FindRecord(row, Search::AlsoByRow);
    if (record == records_.cend()) return;
    // The hash entry goes first, while the iterator and its key are still valid. Removing by key
    // and value leaves the entries of other rows with the same key in place.
    byKey_.remove(record->key, record);
    records_.erase(record);
}

void CListCtrlExt::OnSelectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    if (batchSelecting_) return;
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Selection is by cell unless full-row select is on. If cells 0 and 2 of a row are
            // selected and cell 0 is deselected, the row still counts as selected and keeps its
            // record.
            if (!selectionModel()->rowIntersectsSelection(row, QModelIndex())) OnRowDeselected(row);
        }
    }
    // Rows that one change selects (a select-all, a shift-click) are recorded top to bottom,
    // whatever order the selection model lists its ranges in.
    std::vector<QItemSelectionRange> ranges(selected.begin(), selected.end());
    std::sort(ranges.begin(), ranges.end(),
              [](const QItemSelectionRange& a, const QItemSelectionRange& b) {
                  return a.top() < b.top();
              });
    for (const QItemSelectionRange& range : ranges) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // A row can turn up again when another of its cells is selected; the check keeps its
            // one record and its place in the order.
            if (!HasRecord(row)) OnRowSelected(row);
        }
    }
}

void CListCtrlExt::OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    // The rows are still in the model when this signal arrives, so their keys can be read and
    // their records found by key.
    for (int row = first; row <= last; ++row) {
        if (HasRecord(row)) {
            OnRowDeselected(row);
        } else if (selectionModel()->rowIntersectsSelection(row, QModelIndex())) {
            // Selected, but not found under the key it shows now: its key changed after it was
            // recorded. The record is found by its lost row once the rows are gone.
            lostRecords_ = true;
        }
    }
}

void CListCtrlExt::DropRecordsOfLostRows() {
    // The flag spares a walk through all the records on removals that left none behind. By now the
    // persistent index of a removed row is invalid, so RowOf gives -1 for it.
    if (!lostRecords_) return;
    lostRecords_ = false;
    for (auto it = records_.cbegin(); it != records_.cend();) {
        if (RowOf(*it) >= 0) {
            ++it;
            continue;
        }
        byKey_.remove(it->key, it);
        it = records_.erase(it);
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
    // Clears the arrow only if it stands on this column: clearing column 2 while the arrow is on
    // column 3 changes nothing.
    if (column != sortColumn_) return;
    sortColumn_ = -1;
    KeepSortArrow();
}

void CListCtrlExt::KeepSortArrow() {
    // The header flips its arrow on a click by itself; the arrow only shows what the owner set.
    QHeaderView* header = horizontalHeader();
    // setSortIndicator sends sortIndicatorChanged, the signal this slot is connected to. Blocked,
    // putting the arrow back neither calls this again nor reaches other listeners.
    QSignalBlocker block(header);
    header->setSortIndicatorShown(sortColumn_ >= 0);
    if (sortColumn_ >= 0) header->setSortIndicator(sortColumn_, sortOrder_);
}

void CListCtrlExt::SetImageStrip(const QPixmap& strip, QSize imageSize) {
    images_.clear();
    // A null strip or an empty image size leaves the list without images; the size check also
    // keeps the division below from dividing by zero.
    if (strip.isNull() || imageSize.isEmpty()) return;
    qreal ratio = strip.devicePixelRatio();
    int count = static_cast<int>(strip.deviceIndependentSize().width()) / imageSize.width();
    for (int i = 0; i < count; ++i) {
        // The size is in layout pixels but copy() works in device pixels. A strip 128 device
        // pixels wide with ratio 2 is 64 wide in layout, so 16-wide images give a count of 4, and
        // image 1 is cut from x = 32, 32 pixels wide.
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

// Stores the pixmap itself in the cell, so the strip must be set before, and a later strip does
// not change rows already given an image. An index outside the strip stores a null pixmap.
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
    // Covers the rows already present; rows inserted later are made checkable by the rowsInserted
    // handler in ConnectModel.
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
        // Like an ordinary click: with Ctrl the row joins the selection, without it the row
        // replaces the selection. OnSelectionChanged then updates the records.
        QItemSelectionModel::SelectionFlags flags = event->modifiers() & Qt::ControlModifier
                                                        ? QItemSelectionModel::Select
                                                        : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(index, flags | QItemSelectionModel::Rows);
    }
}

void CListCtrlExt::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton || !selectionModel()) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // A drag sends many move events; comparing the selection before and after reports only those
    // that changed it.
    const QItemSelection before = selectionModel()->selection();
    QTableView::mouseMoveEvent(event);
    if (selectionModel()->selection() != before) emit listSelectionChanged();
}

QModelIndex CListCtrlExt::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // As in a list, Home and End go to the first and last row (a table keeps the row and goes
    // to the first or last column); the selection still follows the key's own modifiers.
    if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void CListCtrlExt::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // Accepted, so the key does not travel on to a parent such as a dialog, where Enter
            // could press the default button and Escape close it.
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            QTableView::keyPressEvent(event);
            // Sent even when the row did not move, as with Up on the first row.
            emit listSelectionChanged();
            return;
        default: {
            // Home, End, the page keys, Shift moves, Ctrl+A: whatever key changed the selection
            // is told like Up and Down, so the owner evaluates every change the same way.
            const QItemSelection before =
                selectionModel() ? selectionModel()->selection() : QItemSelection();
            const QModelIndex current = currentIndex();
            QTableView::keyPressEvent(event);
            if (selectionModel() &&
                (currentIndex() != current || selectionModel()->selection() != before)) {
                emit listSelectionChanged();
            }
        }
    }
}

// `x` is in the header viewport's coordinates, so scrolling is accounted for. With columns 100 and
// 50 wide and a margin of 4, x = 97 gives column 0 and x = 120 gives -1.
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
            // A refused press never reaches the header, so no resize starts; a refused
            // double-click cannot fit the column to its contents; a refused hover cannot bring up
            // the resize cursor.
            if (column >= 0 && !AllowDividerDrag(column)) {
                horizontalHeader()->viewport()->unsetCursor();
                return true;
            }
        }
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace tandrel
