/*
 * Turns a torrent file record into the texts of one row of the files page and orders two such rows
 * by a column. The rows keep the record's texts as they are, so sizes and percents go back to
 * std::u16string for the shared comparers at each comparison.
 */
#include "ui/details/file_row.h"

#include "api/families/task_records.h"
#include "core/values/value_compare.h"

namespace tandrel {
namespace {

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

std::u16string U(const QString& text) {
    return text.toStdU16String();
}

int Sign(int value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

}  // namespace

QString FileNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

FileRow MakeFileRow(const TaskFileRecord& file) {
    FileRow row;
    row.fileId = file.fileId;
    row.idText = QString::number(file.fileId);
    row.path = Q(file.fileName);
    row.name = FileNameOf(row.path);
    row.size = Q(file.fileSize);
    row.downloaded = Q(file.downloaded);
    row.percent = Q(file.percent);
    row.wanted = file.wanted;
    return row;
}

int CompareFileRows(const FileRow& a, const FileRow& b, int column) {
    switch (column) {
        case kFileWantedColumn:
            return CompareInt(a.wanted ? 1 : 0, b.wanted ? 1 : 0);
        case kFileNameColumn:
            // QString::compare promises only the sign of its result, so Sign cuts it to 1, 0 or -1
            // before the flip: "a" against "B" gives -1 and returns 1, which puts B first.
            return -Sign(a.name.compare(b.name, Qt::CaseInsensitive));
        case kFileSizeColumn:
            return -CompareSizeText(U(a.size), U(b.size));
        case kFileDownloadedColumn:
            return -CompareSizeText(U(a.downloaded), U(b.downloaded));
        case kFilePercentColumn:
            return -ComparePercentText(U(a.percent), U(b.percent));
        default:
            return 0;
    }
}

}  // namespace tandrel
