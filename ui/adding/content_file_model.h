#pragma once
// The file list of the content dialog: one checkable row per file of a torrent, the bytes of the
// checked rows, and each row's file index, found once when the rows are made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/sorted_rows_model.h"

namespace tandrel {

struct TaskFileRecord;

class ContentFileModel : public SortedRowsModel {
    Q_OBJECT

  public:
    enum Column : int { kNameColumn = 0, kSizeColumn = 1, kColumnCount = 2 };

    explicit ContentFileModel(QObject* parent = nullptr);

    // One row per file in the order given: every row checked, or (`byWanted`) the wanted ones.
    void Fill(const std::vector<TaskFileRecord>& files, bool byWanted);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool IsChecked(int row) const { return rows_[static_cast<std::size_t>(row)].checked; }
    void SetChecked(int row, bool checked);
    // Every row at once, announced as one change.
    void SetAllChecked(bool checked);
    // Bytes of the checked rows, kept as rows change.
    std::uint64_t checkedBytes() const { return checkedBytes_; }

    // Orders the rows by `column` for `direction` 1 (names A to Z ignoring case, sizes from the
    // largest down) or -1 (the reverse); rows that compare equal keep their order.
    void Sort(int column, int direction);

    // The file index of every row whose check state is `checked`, in row order; rows without a
    // file are left out.
    std::vector<std::int64_t> FileIndexes(bool checked) const;
    // The row's file index; nothing when no file has its name and size.
    std::optional<std::int64_t> FileIndex(int row) const {
        return rows_[static_cast<std::size_t>(row)].fileIndex;
    }

  signals:
    void checkedBytesChanged();

  private:
    struct Row {
        std::u16string name;
        std::u16string size;
        std::u16string foldedName;  // the name case-folded, for the order that ignores case
        std::uint64_t bytes = 0;
        std::optional<std::int64_t> fileIndex;
        bool checked = false;
    };

    std::vector<Row> rows_;
    std::uint64_t checkedBytes_ = 0;
    bool foldedNames_ = false;  // every row's foldedName is filled
};

}  // namespace tandrel
