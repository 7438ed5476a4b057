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
    SetKeyProvider([this](int row) { return model_->RowId(row); });
    SetRowFinder([this](const QString& id) { return model_->FindRowById(id); });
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
        emit selectionEvaluationRequested();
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
