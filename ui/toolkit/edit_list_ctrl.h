#pragma once
// A report list whose marked columns are edited in place with CLstEdit: a click on such a cell
// commits any open editor and opens one over the cell.

#include <QPointer>
#include <QTableView>
#include <set>

class QStandardItemModel;

namespace tandrel {

class CLstEdit;

class CEditListCtrl : public QTableView {
    Q_OBJECT

  public:
    explicit CEditListCtrl(QWidget* parent = nullptr);

    QStandardItemModel* standardModel() const { return model_; }

    void SetColumnEditable(int column, bool editable);
    bool IsColumnEditable(int column) const { return editable_.contains(column); }

    // Opens the editor over a cell (as a click does); false for a cell that is not editable.
    bool OpenEditor(int row, int column);
    // Writes the editor's text into its cell when it is valid, and closes the editor.
    void CommitEditor();
    CLstEdit* editor() const { return editor_; }

    // True while an editor is open and its text fails the rule (digits, 1 to 99).
    virtual bool IsEditorTextInvalid() const;

  signals:
    void cellEdited(int row, int column, const QString& text);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QStandardItemModel* model_;
    std::set<int> editable_;
    QPointer<CLstEdit> editor_;
    QPersistentModelIndex editing_;
};

}  // namespace tandrel
