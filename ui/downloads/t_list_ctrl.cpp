/*
 * Shows the download tasks as a table and turns input on it into signals, leaving the actions to
 * whoever is connected. Clicks, keys, menu requests and drops are checked here and then emitted;
 * row and id lookups go to the model. SetUpColumns loads the column layout, after which the user's
 * changes start a short timer whose end runs SaveColumns. The store is kept as a plain pointer and
 * must outlive the list, since the destructor may still write to it.
 */
#include "ui/downloads/t_list_ctrl.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "core/settings/column_settings.h"
#include "ui/adding/dropped_items.h"
#include "ui/downloads/task_list_model.h"
#include "ui/toolkit/progress_delegate.h"

namespace tandrel {
namespace {

// Names of the columns in their settings.
const std::vector<std::u16string_view> kColumnKeys = {u"Name",   u"Size", u"Percent", u"Download",
                                                      u"Upload", u"ETA",  u"Status",  u"Type"};

// The longest texts a column usually shows; the default widths fit them. The status column
// fits its words in the user's language instead.
constexpr const char* kWidestTexts[kTaskColumnCount] = {
    "", "999.99 MB", "100.0", "999.99 KB/s", "999.99 KB/s", "99:59:59", "", "BT"};

}  // namespace

CTListCtrl::CTListCtrl(QWidget* parent)
    : CMenuCmdHandleListCtrl(parent), model_(new TaskListModel(this)) {
    setModel(model_);
    SetMultiSelection(true);
    SetFullRowSelect(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAcceptDrops(true);
    // Drag and drop events arrive at the viewport of a scroll area, so it has to accept drops too.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    // Kept visible when the list has no focus.
    QPalette shades = palette();
    shades.setColor(QPalette::Inactive, QPalette::Highlight,
                    shades.color(QPalette::Active, QPalette::Highlight));
    shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    shades.color(QPalette::Active, QPalette::HighlightedText));
    // palette() gave a copy, so the changed colours take effect only when set back.
    setPalette(shades);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // A view does not own its delegates; the list as parent is what deletes this one.
    setItemDelegateForColumn(kColumnPercent, new CProgressDelegate(this));
    columnSave_.setSingleShot(true);
    columnSave_.setInterval(kColumnSaveDelayMs);
    connect(&columnSave_, &QTimer::timeout, this, &CTListCtrl::SaveColumns);
    // These two let the base list translate between rows and task ids, so a selection can be found
    // again after tasks moved to other rows.
    SetKeyProvider([this](int row) { return model_->RowId(row); });
    SetRowFinder([this](const QString& id) { return model_->FindRowById(id); });
    connect(this, &CListCtrlExt::listSelectionChanged, this,
            &CTListCtrl::selectionEvaluationRequested);
}

CTListCtrl::~CTListCtrl() {
    // A running timer means a change is not yet written; waiting for it is no longer possible
    // here.
    if (columnSave_.isActive()) SaveColumns();
}

QString CTListCtrl::RowId(int row) const {
    return model_->RowId(row);
}

int CTListCtrl::FindRowById(const QString& id) const {
    return model_->FindRowById(id);
}

// Returns null for an unknown id, because the lookup gives -1 and RowAt refuses it. The pointer
// leads into the model's row vector, so do not keep it across a merge or a clear.
const TaskRow* CTListCtrl::FindTaskRowById(const QString& id) const {
    return model_->RowAt(model_->FindRowById(id));
}

// Ids without a row are skipped and the rest keep their order: ids found at rows 4, -1 and 1
// select rows 4 and 1, in that order.
void CTListCtrl::RestoreSelection(const QStringList& ids) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    for (const QString& id : ids) {
        const int row = model_->FindRowById(id);
        if (row >= 0) rows.push_back(row);
    }
    SelectRowsInOrder(rows);
}

int CTListCtrl::SelectionMark() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Takes the larger of what the cells and the header need, measured with their own fonts. With a 60
// pixel text and a focus margin of 2, cellMargin is 3 and the cell width 60 + 6 + 4 = 70; the
// percent column at 6 pixels per average character gets 88. An unknown column gives 0.
int CTListCtrl::DefaultColumnWidth(int column) const {
    if (column < 0 || column >= kTaskColumnCount) return 0;
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    // Cell margins on both sides; the header text also leaves room for the sort arrow.
    int textWidth = cells.horizontalAdvance(QLatin1String(kWidestTexts[column]));
    // The model shows translated status words, so the widest of those decides, not the NAS's own
    // words.
    if (column == kColumnStatus) {
        for (const QString& word : model_->statusTexts().ShownTexts())
            textWidth = std::max(textWidth, cells.horizontalAdvance(word));
    }
    // Tight fits: at the first start's size every column but Name takes what its texts need,
    // so names keep room in the longer languages too.
    const int cellMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int cellWidth = textWidth + 2 * cellMargin + 4;
    // The percent's bar needs room beyond its number to be seen as a bar.
    if (column == kColumnPercent) cellWidth += 3 * cells.averageCharWidth();
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int headerWidth =
        header.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) +
        style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + 3 * headerMargin;
    return std::max(cellWidth, headerWidth);
}

// The order matters: default widths first, then stored widths over them, then the stored order.
// The header's signals are connected last, because the resizes and moves made here would otherwise
// start the save timer.
void CTListCtrl::SetUpColumns(platform::RegistryStore* store) {
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setMinimumSectionSize(
        std::max(header->minimumSectionSize(), fontMetrics().averageCharWidth() * 3));
    for (int column = 0; column < kTaskColumnCount; ++column) {
        header->setSectionResizeMode(
            column, column == kColumnName ? QHeaderView::Stretch : QHeaderView::Interactive);
        if (column != kColumnName) setColumnWidth(column, DefaultColumnWidth(column));
    }
    columnStore_ = store;
    const std::vector<ColumnPlace> places =
        LoadColumnPlaces(store, kColumnSettingsPrefix, kColumnKeys);
    for (int column = 0; column < kTaskColumnCount; ++column) {
        const ColumnPlace& place = places[static_cast<size_t>(column)];
        // A stored width of 0 or less leaves the default in place.
        if (column != kColumnName && place.width > 0) setColumnWidth(column, place.width);
    }
    // Placed from the leftmost position on, so each move leaves the earlier places alone.
    for (int position = 0; position < kTaskColumnCount; ++position) {
        // Finds the column stored for this position. If Size is stored at 0 and Name at 1, the
        // first round moves Size from 1 to 0, which pushes Name to 1, and the second finds Name in
        // place. The visual index is read anew each time because earlier moves shift it.
        for (int column = 0; column < kTaskColumnCount; ++column) {
            if (places[static_cast<size_t>(column)].position != position) continue;
            header->moveSection(header->visualIndex(column), position);
            break;
        }
    }
    // Only the user's changes are written; the stretched Name column follows the window.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column != kColumnName) columnSave_.start();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] { columnSave_.start(); });
}

void CTListCtrl::SaveColumns() {
    // A direct call also covers a pending change, so the timer must not write it a second time.
    columnSave_.stop();
    if (!columnStore_) return;
    const QHeaderView* header = horizontalHeader();
    // Sized by the keys but indexed by column number, so kColumnKeys needs one entry per column,
    // in column order.
    std::vector<ColumnPlace> places(kColumnKeys.size());
    for (int column = 0; column < kTaskColumnCount; ++column) {
        ColumnPlace& place = places[static_cast<size_t>(column)];
        // Name's width depends on the window and is ignored on loading, so its entry keeps the
        // default value.
        if (column != kColumnName) place.width = columnWidth(column);
        place.position = header->visualIndex(column);
    }
    SaveColumnPlaces(*columnStore_, kColumnSettingsPrefix, kColumnKeys, places);
    emit columnsSaved();
}

void CTListCtrl::mousePressEvent(QMouseEvent* event) {
    // The base class goes first so that the selection and the current row are up to date when the
    // signal is handled. The signal also goes out for a row that was already selected, where no
    // selection change would announce the click.
    CMenuCmdHandleListCtrl::mousePressEvent(event);
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        indexAt(event->position().toPoint()).isValid())
        emit selectionEvaluationRequested();
}

void CTListCtrl::keyPressEvent(QKeyEvent* event) {
    // Delete with a modifier held goes on to the base class, while F5 below works with any
    // modifier.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit deleteKeyPressed();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        event->accept();
        emit refreshKeyPressed();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        selectAll();
        // Asked for explicitly, so an evaluation follows even when all rows were selected before.
        emit selectionEvaluationRequested();
        return;
    }
    CMenuCmdHandleListCtrl::keyPressEvent(event);
}

// The position is not checked against the rows, so a request over the empty area is passed on as
// well.
void CTListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void CTListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (!UploadItemsFromDrop(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// Answers as on entry; QAbstractItemView's own handler would judge the drag by the model's mime
// types and drop flags instead.
void CTListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (!UploadItemsFromDrop(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// The base class is not called, so the drop never reaches the model and adds no rows itself; the
// items leave only through the signal.
void CTListCtrl::dropEvent(QDropEvent* event) {
    const QStringList items = UploadItemsFromDrop(event->mimeData());
    event->acceptProposedAction();
    if (!items.isEmpty()) emit itemsDropped(items);
}

}  // namespace tandrel
