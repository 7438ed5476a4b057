/*
 * Shows a table whose marked columns are edited through a CLstEdit laid over the clicked cell. A
 * click goes through mousePressEvent to OpenEditor; CommitEditor writes valid text to the model,
 * reports it with cellEdited and disposes of the editor. editor_ and editing_ belong together:
 * both are set when an editor opens and cleared when it closes.
 */
#include "ui/toolkit/edit_list_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

#include "ui/toolkit/lst_edit.h"

namespace tandrel {

CEditListCtrl::CEditListCtrl(QWidget* parent)
    : QTableView(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Header clicks do nothing in this list.
    horizontalHeader()->setSectionsClickable(false);
}

void CEditListCtrl::SetColumnEditable(int column, bool editable) {
    if (editable) {
        editable_.insert(column);
    } else {
        editable_.erase(column);
    }
}

bool CEditListCtrl::OpenEditor(int row, int column) {
    QModelIndex index = model_->index(row, column);
    if (!index.isValid() || !IsColumnEditable(column)) return false;
    // The old editor must be finished before editing_ changes, or its text would land in the new
    // cell.
    CommitEditor();
    editing_ = index;
    auto* editor = new CLstEdit(viewport());
    editor->setGeometry(visualRect(index));
    editor->setText(index.data(Qt::DisplayRole).toString());
    connect(editor, &CLstEdit::commitRequested, this, &CEditListCtrl::CommitEditor);
    editor_ = editor;
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    return true;
}

void CEditListCtrl::CommitEditor() {
    // Taken first: closing the editor moves the focus, which asks for a commit again.
    CLstEdit* editor = editor_;
    editor_ = nullptr;
    if (!editor) return;
    QString text = editor->text();
    // Text that fails the rule, or whose row was removed meanwhile (the persistent index is then
    // invalid), is dropped, and the editor closes all the same.
    if (editor->IsTextValid() && editing_.isValid()) {
        model_->setData(editing_, text, Qt::DisplayRole);
        emit cellEdited(editing_.row(), editing_.column(), text);
    }
    editing_ = QPersistentModelIndex();
    editor->disconnect(this);
    editor->hide();
    // Deleted later because the commit may come from this editor's own signal, whose code is still
    // running.
    editor->deleteLater();
}

bool CEditListCtrl::IsEditorTextInvalid() const {
    return editor_ && !editor_->IsTextValid();
}

void CEditListCtrl::mousePressEvent(QMouseEvent* event) {
    QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && IsColumnEditable(index.column())) {
        // The press is not passed to the base class on this path, so the row is selected here.
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        OpenEditor(index.row(), index.column());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

}  // namespace tandrel
