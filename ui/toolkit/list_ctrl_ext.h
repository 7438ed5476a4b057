#pragma once
// The extended report list: a view over a model (its own QStandardItemModel unless given one),
// with the selected rows and their keys recorded in selection order, hidden columns that cannot
// be widened, sort arrows, an optional image strip and an optional check-box mode.

#include <QMultiHash>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <list>
#include <vector>

class QStandardItemModel;

namespace tandrel {

class CListCtrlExt : public QTableView {
    Q_OBJECT

  public:
    explicit CListCtrlExt(QWidget* parent = nullptr);

    // Uses `model` instead of the list's own (the list does not take ownership).
    void setModel(QAbstractItemModel* model) override;
    // The list's own model; null once another model was set.
    QStandardItemModel* standardModel() const;

    // Several selected rows (the default) or one.
    void SetMultiSelection(bool multiple);
    void SetFullRowSelect(bool on);

    // The key of a row: its text in the key column (0 unless set), or what `provider` gives.
    void SetKeyColumn(int column);
    void SetKeyProvider(std::function<QString(int row)> provider);
    QString RowKey(int row) const;
    // For lists whose keys are unique and that find a row by its key at once: the records keep
    // keys alone and find their rows when asked, which spares the model a persistent index per
    // selected row (each costs time whenever rows come or go). A row without a key records
    // nothing, and a key is recorded once.
    void SetRowFinder(std::function<int(const QString& key)> finder);

    // Selection records, in selection order. Rows that are removed leave the records first; a
    // model reset empties them. Each record keeps the key its row had when it was selected.
    int SelectedCount() const;
    std::vector<int> SelectedRows() const;
    QStringList SelectedKeys() const;
    // Selects the row and makes it the current row; -1 does nothing.
    void SelectRow(int row);
    // Selects exactly `rows` in one selection change and records them in the order given (rows
    // out of range are left out, a row given twice counts once); the last one becomes the
    // current row.
    void SelectRowsInOrder(const std::vector<int>& rows);
    // Clears the row's selected state; -1 does nothing.
    void DeselectRow(int row);
    // Empties the records without touching the rows' selected states.
    void ClearSelectionRecords();

    // A hidden column shows nothing and its divider cannot be dragged.
    void HideColumn(int column);
    void ShowColumn(int column, int width);
    bool IsColumnHidden(int column) const;

    void SetSortArrow(int column, bool descending);
    void ClearSortArrow(int column);

    // Images for the rows, cut from one strip of images of `imageSize`.
    void SetImageStrip(const QPixmap& strip, QSize imageSize);
    int ImageCount() const { return static_cast<int>(images_.size()); }
    QPixmap StripImage(int image) const;
    // Shows image `image` of the strip in the row's first cell (own model only).
    void SetRowImage(int row, int image);

    // Check boxes in the first column, grid lines, movable columns and full-row select.
    void SetCheckBoxMode(bool on);
    bool checkBoxMode() const { return checkBoxes_; }

  signals:
    // Sent after the Up or Down key, or any other key that changed the selection or the current
    // row (Home, End, Page Up, Page Down, Ctrl+A...).
    void listSelectionChanged();

  protected:
    // Record the key of a row that became selected (called only for a row without a record) /
    // drop the record of a row that lost its selection.
    virtual void OnRowSelected(int row);
    virtual void OnRowDeselected(int row);
    // False refuses dragging the divider right of `column`.
    virtual bool AllowDividerDrag(int column) const;

    void mousePressEvent(QMouseEvent* event) override;
    // A drag with the button held extends the selection: told like a key.
    void mouseMoveEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Record {
        QPersistentModelIndex row;
        QString key;
    };
    using Records = std::list<Record>;

    void ConnectModel();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void DropRecordsOfLostRows();
    // Whether the row has a record under the key it shows now.
    bool HasRecord(int row) const;
    // The record's row now; -1 once the row is gone.
    int RowOf(const Record& record) const;
    enum class Search { ByKey, AlsoByRow };
    Records::const_iterator FindRecord(int row, Search search) const;
    int DividerAt(int x) const;
    void KeepSortArrow();

    QStandardItemModel* own_;
    // The records in selection order, and where each key's records are: finding a row's record
    // costs one lookup, so selecting or dropping thousands of rows stays linear.
    Records records_;
    QMultiHash<QString, Records::const_iterator> byKey_;
    bool batchSelecting_ = false;  // SelectRowsInOrder records the rows itself
    bool lostRecords_ = false;     // removed rows may have left records behind
    int keyColumn_ = 0;
    std::function<QString(int)> keyProvider_;
    std::function<int(const QString&)> rowFinder_;
    std::vector<QPixmap> images_;
    bool checkBoxes_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace tandrel
