#include "ui/downloads/t_list_ctrl.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

#include "ui/downloads/task_list_model.h"

namespace tandrel {
namespace {

bool HasLocalFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

CTListCtrl::CTListCtrl(QWidget* parent)
    : CMenuCmdHandleListCtrl(parent), model_(new TaskListModel(this)) {
    setModel(model_);
    SetMultiSelection(true);
    SetFullRowSelect(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    // Kept visible when the list has no focus.
    QPalette shades = palette();
    shades.setColor(QPalette::Inactive, QPalette::Highlight,
                    shades.color(QPalette::Active, QPalette::Highlight));
    shades.setColor(QPalette::Inactive, QPalette::HighlightedText,
                    shades.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(shades);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CTListCtrl::OnSelectionChanged);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { ClearSelectionRecords(); });
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    Forget(model_->RowId(row));
            });
    connect(this, &CListCtrlExt::listSelectionChanged, this,
            &CTListCtrl::selectionEvaluationRequested);
}

QString CTListCtrl::RowId(int row) const {
    return model_->RowId(row);
}

int CTListCtrl::FindRowById(const QString& id) const {
    return model_->FindRowById(id);
}

const TaskRow* CTListCtrl::FindTaskRowById(const QString& id) const {
    return model_->RowAt(model_->FindRowById(id));
}

QStringList CTListCtrl::SelectedIds() const {
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(order_.size()));
    for (const QString& id : order_)
        ids.push_back(id);
    return ids;
}

std::vector<int> CTListCtrl::SelectedIndexes() const {
    std::vector<int> rows;
    rows.reserve(order_.size());
    for (const QString& id : order_) {
        const int row = model_->FindRowById(id);
        if (row >= 0) rows.push_back(row);
    }
    return rows;
}

void CTListCtrl::ClearSelectionRecords() {
    CListCtrlExt::ClearSelectionRecords();
    order_.clear();
    where_.clear();
}

void CTListCtrl::Record(const QString& id) {
    if (id.isEmpty() || where_.contains(id)) return;
    order_.push_back(id);
    where_.insert(id, std::prev(order_.end()));
}

void CTListCtrl::Forget(const QString& id) {
    auto it = where_.find(id);
    if (it == where_.end()) return;
    order_.erase(it.value());
    where_.erase(it);
}

// The toolkit's records stay empty: this list keeps its own, by id.
void CTListCtrl::OnRowSelected(int) {}
void CTListCtrl::OnRowDeselected(int) {}

void CTListCtrl::OnSelectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    if (restoring_) return;
    QItemSelectionModel* selection = selectionModel();
    for (const QItemSelectionRange& range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!selection->rowIntersectsSelection(row, QModelIndex())) Forget(model_->RowId(row));
        }
    }
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            Record(model_->RowId(row));
    }
}

void CTListCtrl::RestoreSelection(const QStringList& ids) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(ids.size()));
    std::list<QString> kept;
    for (const QString& id : ids) {
        const int row = model_->FindRowById(id);
        if (row < 0) continue;
        rows.push_back(row);
        kept.push_back(id);
    }
    const int mark = rows.empty() ? -1 : rows.back();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection wanted;
    const int lastColumn = model_->columnCount() - 1;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        wanted.append(
            QItemSelectionRange(model_->index(rows[i], 0), model_->index(rows[j], lastColumn)));
        i = j + 1;
    }
    restoring_ = true;
    selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (mark >= 0)
        selectionModel()->setCurrentIndex(model_->index(mark, 0), QItemSelectionModel::NoUpdate);
    restoring_ = false;
    ClearSelectionRecords();
    for (const QString& id : kept)
        Record(id);
}

int CTListCtrl::SelectionMark() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CTListCtrl::mousePressEvent(QMouseEvent* event) {
    CMenuCmdHandleListCtrl::mousePressEvent(event);
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
        indexAt(event->position().toPoint()).isValid())
        emit selectionEvaluationRequested();
}

void CTListCtrl::keyPressEvent(QKeyEvent* event) {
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
        return;
    }
    CMenuCmdHandleListCtrl::keyPressEvent(event);
}

void CTListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void CTListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (HasLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CTListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    if (HasLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CTListCtrl::dropEvent(QDropEvent* event) {
    QStringList paths;
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (!url.isLocalFile()) continue;
            const QString path = url.toLocalFile();
            // A cut path would name another file.
            if (path.isEmpty() || path.size() > kMaxDroppedPath) continue;
            paths.push_back(path);
        }
    }
    event->acceptProposedAction();
    if (!paths.isEmpty()) emit filesDropped(paths);
}

}  // namespace tandrel
