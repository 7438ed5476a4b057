#pragma once
// The rows of the files page. A rebuild replaces every row (another task); an update rewrites
// only the cells whose text or image changed, so a steady list costs no repaint work.

#include <QPixmap>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/details/file_row.h"
#include "ui/toolkit/sorted_rows_model.h"

namespace tandrel {

struct TaskFileRecord;

class FileListModel : public SortedRowsModel {
    Q_OBJECT

  public:
    // Column 0: whether the file is wanted; every column: the file id.
    static constexpr int kWantedRole = Qt::UserRole + 1;
    static constexpr int kFileIdRole = Qt::UserRole + 2;

    explicit FileListModel(QObject* parent = nullptr);

    // The images of column 0: wanted and not wanted.
    void SetImages(const QPixmap& wanted, const QPixmap& unwanted);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const FileRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The row of the file, or -1.
    int RowOfFile(std::int64_t fileId) const;

    // No rows.
    void Clear();
    // One row per file, in the order of `files`.
    void Rebuild(const std::vector<TaskFileRecord>& files);
    // True when `files` are the files the rows show (in any order), so Update can take them.
    bool Matches(const std::vector<TaskFileRecord>& files) const;
    // Rewrites the image, Downloaded and % cells that differ, finding rows by file id. Returns
    // whether a wanted flag changed. Files without a row are left out.
    bool Update(const std::vector<TaskFileRecord>& files);
    // Orders the rows by CompareFileRows times `direction` (1 or -1); equal rows keep their
    // order. A negative column leaves the rows as they are.
    void Sort(int column, int direction);

    // Cells rewritten by Update since the model was made.
    std::uint64_t cellWrites() const { return cellWrites_; }

  private:
    void IndexRows();
    void CellChanged(int row, int column, const QList<int>& roles);

    std::vector<FileRow> rows_;
    std::unordered_map<std::int64_t, int> rowOfFile_;
    QPixmap wantedImage_;
    QPixmap unwantedImage_;
    std::uint64_t cellWrites_ = 0;
};

}  // namespace tandrel
