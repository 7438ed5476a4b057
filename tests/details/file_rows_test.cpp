// The rows of the files page on their own: names without folders, the sort orders, and updates
// that touch only the cells whose text changed.

#include <QSignalSpy>
#include <QtTest>

#include "api/families/task_records.h"
#include "ui/details/file_list_model.h"
#include "ui/details/file_row.h"

// Lets a FileRow travel inside a QVariant, which addColumn and QFETCH need to carry whole rows
// through the table of orderOfTwoRows. The macro has to stand at global scope, ahead of the first
// use of the type in such a table.
Q_DECLARE_METATYPE(tandrel::FileRow)

using namespace tandrel;

namespace {

// Nothing is derived here: size, downloaded and percent are separate texts, so a test can change
// one and leave the others as they were.
TaskFileRecord File(std::int64_t id, const char16_t* name, const char16_t* size,
                    const char16_t* downloaded, const char16_t* percent, bool wanted) {
    TaskFileRecord file;
    file.fileId = id;
    file.fileName = name;
    file.fileSize = size;
    file.downloaded = downloaded;
    file.percent = percent;
    file.wanted = wanted;
    return file;
}

// Ids equal the positions in the reply. Neither the names nor the flags are in sorted order, so a
// sort by either column has rows to move. Each call builds fresh records, so a test can alter its
// copy while the model holds the earlier texts.
std::vector<TaskFileRecord> ThreeFiles() {
    return {File(0, u"Show/Episode 1.mkv", u"1.2 GB", u"600 MB", u"50.0", true),
            File(1, u"Show/extras/Notes.txt", u"2 KB", u"0 KB", u"0.0", false),
            File(2, u"cover.jpg", u"350 KB", u"350 KB", u"100.0", true)};
}

// Reads through data() with the display role, so it gives what a view would show, in the current
// row order.
QStringList Names(const FileListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, kFileNameColumn).data().toString();
    return names;
}

// The size text doubles as the downloaded text, so the same helper serves cases for column 2 and
// column 3. The file id stays unset, as these cases turn on texts and flags alone.
FileRow Row(const QString& name, const QString& size, const QString& percent, bool wanted) {
    FileRow row;
    row.name = name;
    row.size = size;
    row.downloaded = size;
    row.percent = percent;
    row.wanted = wanted;
    return row;
}

}  // namespace

// Checks the row functions directly and the model without any view. The model tests fill a fresh
// model with Rebuild, change a copy of the records, pass it to Update or Matches, and then read
// the cells back. Signal spies are attached after Rebuild, so they count only what the later
// Update or Sort sends.
class FileRowsTest : public QObject {
    Q_OBJECT

  private slots:
    void nameIsTheTextAfterTheLastSlash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("no folder") << "README.txt"
                                   << "README.txt";
        QTest::newRow("one folder") << "Lakeside (2019)/Lakeside.srt"
                                    << "Lakeside.srt";
        QTest::newRow("nested") << "a/b/c/d.bin"
                                << "d.bin";
        QTest::newRow("leading slash") << "/lead.txt"
                                       << "lead.txt";
        // Nothing follows the last slash, so the name is empty rather than "folder".
        QTest::newRow("trailing slash") << "folder/"
                                        << "";
        QTest::newRow("japanese") << QString::fromUtf8("字幕/日本語.srt")
                                  << QString::fromUtf8("日本語.srt");
        // The C++ literal holds one backslash. Only '/' separates folders, so the name keeps it.
        QTest::newRow("backslash is a character") << "a\\b.txt"
                                                  << "a\\b.txt";
    }
    // Checks the rule on FileNameOf and again through a model cell, whose tooltip must still give
    // the whole path.
    void nameIsTheTextAfterTheLastSlash() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(FileNameOf(path), name);
        TaskFileRecord file = File(7, u"", u"1 KB", u"0 KB", u"0.0", true);
        file.fileName = path.toStdU16String();
        FileListModel model;
        model.Rebuild({file});
        QCOMPARE(model.index(0, kFileNameColumn).data().toString(), name);
        QCOMPARE(model.index(0, kFileNameColumn).data(Qt::ToolTipRole).toString(), path);
    }

    // Direction 1: a negative result puts `a` first.
    void orderOfTwoRows_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<FileRow>("a");
        QTest::addColumn<FileRow>("b");
        QTest::addColumn<int>("order");
        // These two differ in the flag alone, so only the flag can decide their order.
        const FileRow wanted = Row("x", "1 KB", "1", true);
        const FileRow unwanted = Row("x", "1 KB", "1", false);
        QTest::newRow("unwanted first") << 0 << unwanted << wanted << -1;
        QTest::newRow("wanted after") << 0 << wanted << unwanted << 1;
        QTest::newRow("same flag") << 0 << wanted << wanted << 0;
        // The result 1 puts "Banana" ahead of "apple": at direction 1 names run from Z to A.
        QTest::newRow("names descending")
            << 1 << Row("apple", "", "", true) << Row("Banana", "", "", true) << 1;
        QTest::newRow("names ignore case")
            << 1 << Row("ABC", "", "", true) << Row("abc", "", "", true) << 0;
        // The unit decides before the number: 1.5 GB goes ahead of 900 MB although 1.5 is less
        // than 900.
        QTest::newRow("unit before number")
            << 2 << Row("", "1.5 GB", "", true) << Row("", "900 MB", "", true) << -1;
        // Compared as text, "9" would beat "10"; the result 1 shows that the numbers are compared
        // and 10 KB goes first.
        QTest::newRow("larger number first")
            << 2 << Row("", "9 KB", "", true) << Row("", "10 KB", "", true) << 1;
        QTest::newRow("invalid size last")
            << 2 << Row("", "--", "", true) << Row("", "1 KB", "", true) << 1;
        QTest::newRow("downloaded like sizes")
            << 3 << Row("", "2 MB", "", true) << Row("", "3 KB", "", true) << -1;
        QTest::newRow("larger percent first")
            << 4 << Row("", "", "45.3", true) << Row("", "", "100.0", true) << 1;
        // The reverse of the size columns: there "--" goes behind a real size, here it goes ahead.
        QTest::newRow("invalid percent first")
            << 4 << Row("", "", "--", true) << Row("", "", "50%", true) << -1;
        // Column -1 means no sort, so even rows that differ count as equal and keep their places.
        QTest::newRow("no sort column") << -1 << wanted << unwanted << 0;
    }
    void orderOfTwoRows() {
        QFETCH(int, column);
        QFETCH(FileRow, a);
        QFETCH(FileRow, b);
        QFETCH(int, order);
        // An exact match, so the comparison has to return -1, 0 or 1 and not just a value of the
        // right sign.
        QCOMPARE(CompareFileRows(a, b, column), order);
    }

    void updateWritesOnlyChangedCells() {
        FileListModel model;
        model.Rebuild(ThreeFiles());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);

        QVERIFY(model.Matches(ThreeFiles()));
        // Update returns whether it changed a cell, so the same records give false and leave the
        // write count at 0.
        QVERIFY(!model.Update(ThreeFiles()));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.cellWrites(), 0u);

        // Three fields are assigned but only two texts or flags differ from the model, so two
        // writes are expected.
        std::vector<TaskFileRecord> next = ThreeFiles();
        next[0].downloaded = u"700 MB";
        next[1].wanted = true;
        next[2].percent = u"100.0";  // as before
        QVERIFY(model.Update(next));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.cellWrites(), 2u);
        // A set, because the order in which the cells are reported does not matter.
        QSet<QPair<int, int>> cells;
        for (const QList<QVariant>& signal : changed) {
            const QModelIndex from = signal[0].toModelIndex();
            const QModelIndex to = signal[1].toModelIndex();
            // Equal corners mean the signal covers a single cell, so a view repaints nothing
            // around it.
            QCOMPARE(from, to);
            cells.insert({from.row(), from.column()});
        }
        QCOMPARE(cells,
                 (QSet<QPair<int, int>>{{0, kFileDownloadedColumn}, {1, kFileWantedColumn}}));
        QCOMPARE(model.index(0, kFileDownloadedColumn).data().toString(), QString("700 MB"));
        QCOMPARE(model.index(1, kFileWantedColumn).data(FileListModel::kWantedRole).toBool(), true);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(layout.count(), 0);
    }

    void wantedImageFollowsTheFlag() {
        // Two plain colours make the images easy to tell apart. They are compared as QImage
        // because QPixmap offers no comparison by content.
        QPixmap wanted(17, 17);
        wanted.fill(Qt::blue);
        QPixmap unwanted(17, 17);
        unwanted.fill(Qt::white);
        FileListModel model;
        model.SetImages(wanted, unwanted);
        model.Rebuild(ThreeFiles());
        auto image = [&](int row) {
            return model.index(row, kFileWantedColumn).data(Qt::DecorationRole).value<QPixmap>();
        };
        QCOMPARE(image(0).toImage(), wanted.toImage());
        QCOMPARE(image(1).toImage(), unwanted.toImage());
        std::vector<TaskFileRecord> next = ThreeFiles();
        next[0].wanted = false;
        model.Update(next);
        QCOMPARE(image(0).toImage(), unwanted.toImage());
    }

    void updateFindsRowsByIdAfterASort() {
        FileListModel model;
        model.Rebuild(ThreeFiles());
        model.Sort(kFileNameColumn, -1);  // ascending: cover, Episode, Notes
        QCOMPARE(Names(model), (QStringList{"cover.jpg", "Episode 1.mkv", "Notes.txt"}));
        // The records come in reply order while the rows are now sorted, so record 1 belongs to
        // row 2.
        std::vector<TaskFileRecord> next = ThreeFiles();
        next[1].percent = u"12.5";  // Notes.txt, now row 2
        model.Update(next);
        QCOMPARE(model.index(2, kFilePercentColumn).data().toString(), QString("12.5"));
        // Matching by position would have written the 50.0 of the first record into this row.
        QCOMPARE(model.index(0, kFilePercentColumn).data().toString(), QString("100.0"));
    }

    void sortKeepsEqualRowsAndMovesPersistentIndexes() {
        FileListModel model;
        std::vector<TaskFileRecord> files = ThreeFiles();
        // A fourth file gives two rows for each flag, so the order inside a group can be checked:
        // ids 1, 3 and then 0, 2.
        files.push_back(File(3, u"b.txt", u"1 KB", u"0 KB", u"0.0", false));
        model.Rebuild(files);
        // A persistent index follows its file, so it must go from row 1 to row 0 with the sort.
        // Views keep selections this way.
        const QPersistentModelIndex notes(model.index(1, kFileNameColumn));
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        model.Sort(kFileWantedColumn, 1);
        // Unwanted first, each group in reply order.
        QCOMPARE(Names(model), (QStringList{"Notes.txt", "b.txt", "Episode 1.mkv", "cover.jpg"}));
        QCOMPARE(notes.row(), 0);
        QCOMPARE(notes.data().toString(), QString("Notes.txt"));
        QCOMPARE(layout.count(), 1);
        model.Sort(kFileWantedColumn, 1);  // already in order: nothing to tell the views
        QCOMPARE(layout.count(), 1);
        model.Sort(-1, 1);
        QCOMPARE(layout.count(), 1);
    }

    void matchesOnlyTheSameFiles() {
        FileListModel model;
        model.Rebuild(ThreeFiles());
        std::vector<TaskFileRecord> fewer = ThreeFiles();
        fewer.pop_back();
        QVERIFY(!model.Matches(fewer));
        std::vector<TaskFileRecord> other = ThreeFiles();
        // The count still fits, so only the unknown id can make the match fail.
        other[2].fileId = 9;
        QVERIFY(!model.Matches(other));
        // With ids 0, 1, 0 an id no longer names one row, so the match fails even against the very
        // records the model was built from.
        std::vector<TaskFileRecord> twice = ThreeFiles();
        twice[2].fileId = 0;
        model.Rebuild(twice);
        QVERIFY(!model.Matches(twice));
    }

    void headerTexts() {
        // The headers do not depend on rows, so the model stays empty. The wanted column shows an
        // image and has no title.
        FileListModel model;
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(kFileWantedColumn, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.headerData(kFileNameColumn, Qt::Horizontal).toString(), QString("Name"));
        QCOMPARE(model.headerData(kFileSizeColumn, Qt::Horizontal).toString(), QString("Size"));
        QCOMPARE(model.headerData(kFileDownloadedColumn, Qt::Horizontal).toString(),
                 QString("Downloaded"));
        QCOMPARE(model.headerData(kFilePercentColumn, Qt::Horizontal).toString(), QString("%"));
    }
};

// Creates the application object before the tests run, which QPixmap needs.
QTEST_MAIN(FileRowsTest)
#include "file_rows_test.moc"
