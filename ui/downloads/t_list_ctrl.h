#pragma once
// The task list of the Downloads panel: a multi-selection report list over TaskListModel that
// keeps its selection by task id (in selection order), restores it after a merge in one batched
// change, forwards its context commands, and collects files dropped on it.

#include <QStringList>
#include <QTimer>
#include <string_view>
#include <vector>

#include "ui/toolkit/menu_cmd_list_ctrl.h"

namespace tandrel {

namespace platform {
class RegistryStore;
}

class TaskListModel;
struct TaskRow;

class CTListCtrl : public CMenuCmdHandleListCtrl {
    Q_OBJECT

  public:
    explicit CTListCtrl(QWidget* parent = nullptr);
    // A change the user made just before the end is written still.
    ~CTListCtrl() override;

    TaskListModel& taskModel() const { return *model_; }

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }

    // The id of the row's task; empty for no row.
    QString RowId(int row) const;
    int FindRowById(const QString& id) const;
    const TaskRow* FindTaskRowById(const QString& id) const;

    // Selection records (the toolkit list's, keyed by task id): the ids of the selected rows
    // and their rows, in selection order.
    QStringList SelectedIds() const { return SelectedKeys(); }
    std::vector<int> SelectedIndexes() const { return SelectedRows(); }

    // Selects exactly the rows of `ids` that are shown, in one selection change; the last one
    // found becomes the selection mark. The records keep the order of `ids`.
    void RestoreSelection(const QStringList& ids);

    // The row last clicked or moved to; -1 when there is none.
    int SelectionMark() const;

    // Prefix of the columns' settings ("Task_Column_Size_Width", "Task_Column_Size_Order").
    static constexpr std::u16string_view kColumnSettingsPrefix = u"Task_Column";
    // How long after the user's last resize or move the columns are written.
    static constexpr int kColumnSaveDelayMs = 400;

    // Name takes the free width; the other columns fit their usual texts at the list's font.
    // Widths and order stored in `store` (may be null) replace those, and the user's later
    // changes are written back there.
    void SetUpColumns(platform::RegistryStore* store);
    // A column's width before the user changed it.
    int DefaultColumnWidth(int column) const;
    // Writes the columns' widths and order now; no store, nothing.
    void SaveColumns();

  signals:
    // A click or right-click on a row, or a key that changed the selection: the panel evaluates
    // the selection.
    void selectionEvaluationRequested();
    // The context menu was asked for at `globalPos`.
    void contextMenuRequested(const QPoint& globalPos);
    void deleteKeyPressed();
    void refreshKeyPressed();
    // Local files and torrent links dropped on the list, for the torrent upload.
    void itemsDropped(const QStringList& items);
    // The columns' widths and order were written to the store.
    void columnsSaved();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    TaskListModel* model_;
    int nasIndex_ = -1;
    platform::RegistryStore* columnStore_ = nullptr;
    QTimer columnSave_;
};

}  // namespace tandrel
