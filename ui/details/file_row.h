#pragma once
// One row of the files page: what the row shows of a torrent's file, and the order the page
// sorts rows in.

#include <QString>
#include <cstdint>

namespace tandrel {

struct TaskFileRecord;

struct FileRow {
    std::int64_t fileId = 0;
    QString idText;  // the file id as "%d"
    QString path;    // the name as the NAS sent it, folders included
    QString name;    // the part after the last "/"
    QString size;
    QString downloaded;
    QString percent;
    bool wanted = false;
};

// The columns of the files page.
enum FileColumn : int {
    kFileWantedColumn = 0,
    kFileNameColumn = 1,
    kFileSizeColumn = 2,
    kFileDownloadedColumn = 3,
    kFilePercentColumn = 4,
    kFileColumnCount = 5,
};

// The text after the last "/" (the whole text when it has none).
QString FileNameOf(const QString& path);

// A row with every field of `file` (a rebuilt row).
FileRow MakeFileRow(const TaskFileRecord& file);

// The order of `a` and `b` by `column` for a sort direction of 1: wanted flags ascending (unwanted
// first), names case-insensitively descending, sizes and downloaded sizes descending, percents
// descending. Returns 1, 0 or -1; any other column gives 0. Multiply by the direction.
int CompareFileRows(const FileRow& a, const FileRow& b, int column);

}  // namespace tandrel
