#pragma once
// The extended report list: a view over a model (its own QStandardItemModel unless given one),
// with the selected rows and their keys recorded in selection order, hidden columns that cannot
// be widened, sort arrows, an optional image strip and an optional check-box mode.

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <functional>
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

    // Selection records, in selection order. Rows that are removed leave the records first.
    int SelectedCount() const;
    std::vector<int> SelectedRows() const;
    QStringList SelectedKeys() const;
    // Selects the row and makes it the current row; -1 does nothing.
    void SelectRow(int row);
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
    // Sent after the Up or Down key moved the selection.
    void listSelectionChanged();

  protected:
    // Record the key of a row that became selected / drop a row that lost its selection.
    virtual void OnRowSelected(int row);
    virtual void OnRowDeselected(int row);
    // False refuses dragging the divider right of `column`.
    virtual bool AllowDividerDrag(int column) const;

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Record {
        QPersistentModelIndex row;
        QString key;
    };

    void ConnectModel();
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    bool HasRecord(int row) const;
    int DividerAt(int x) const;
    void KeepSortArrow();

    QStandardItemModel* own_;
    std::vector<Record> records_;
    int keyColumn_ = 0;
    std::function<QString(int)> keyProvider_;
    std::vector<QPixmap> images_;
    bool checkBoxes_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace tandrel
