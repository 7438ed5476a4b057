#pragma once
// The texts one task shows in the task list, and the list's columns.

#include <QString>

namespace tandrel {

// Columns of the task list, in the order they are inserted.
enum TaskColumn : int {
    kColumnName = 0,
    kColumnSize,
    kColumnPercent,
    kColumnDownload,
    kColumnUpload,
    kColumnEta,
    kColumnStatus,
    kColumnType,
    kTaskColumnCount
};

// The panel's copy of one row: the id finds the row again, the other texts are its cells. A name
// too long for a row is shown cut (ShownText); then the whole name is kept for the tool tip.
struct TaskRow {
    QString id;
    QString cells[kTaskColumnCount];
    QString wholeName;  // empty unless the name cell is cut
};

// The texts a task of a given type shows: "BT" marks BitTorrent tasks.
inline constexpr char16_t kBitTorrentType[] = u"BT";

}  // namespace tandrel
