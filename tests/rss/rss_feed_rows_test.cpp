// The feed lists' rows: a refresh announces only rows whose feed changed, as runs, and rows come
// or go at the end; the feed pane keeps its "All RSS Feeds" row on top and ignores what it does
// not show.
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "ui/rss/rss_feed_rows.h"
#include "ui/rss/rss_item_rows.h"
#include "ui/rss/rss_item_sort.h"
#include "ui/rss/rss_list_cells.h"

namespace tandrel {

using Feeds = std::vector<RssFeedRecord>;
using Runs = QList<QPair<int, int>>;
using Layout = RssFeedRowsModel::Layout;

}  // namespace tandrel

// Feeds record lists to the feed and item models and compares the row signals they emit, and the
// cells they then show, with expected values. The merge test is table-driven: its _data function
// lists the cases for both layouts, and the test body runs once for each, starting from the same
// three feeds. The other tests cover cut texts, the order of sorted items and merging in the item
// list. Both types below travel through the table as QVariants, which is why they are declared as
// metatypes; the macro has to stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(tandrel::Feeds)
Q_DECLARE_METATYPE(tandrel::Layout)

namespace tandrel {

namespace {

// Cases differ only in what they pass: the update text is fixed and the URL has a default, so
// neither causes a change by accident.
RssFeedRecord Feed(std::int64_t id, const char16_t* title, const char16_t* url = u"http://a") {
    RssFeedRecord feed;
    feed.id = id;
    feed.title = title;
    feed.url = url;
    feed.lastUpdate = u"--";
    return feed;
}

// Copies the list into a new shared snapshot on each call. Two equal lists therefore arrive at
// different addresses, and the "same list" case passes only if Merge() compares contents.
FeedRows Rows(const Feeds& feeds) {
    return std::make_shared<const Feeds>(feeds);
}

}  // namespace

class RssFeedRowsTest : public QObject {
    Q_OBJECT

  private slots:
    // The values streamed into a row must follow the order and types of these columns. A run is a
    // pair of first and last row, both included, so {1, 2} means two rows.
    void mergeAnnouncesOnlyWhatChanged_data() {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<Feeds>("after");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<Runs>("changed");
        QTest::addColumn<Runs>("inserted");
        QTest::addColumn<Runs>("removed");
        for (const Layout layout : {Layout::kPane, Layout::kOverview}) {
            const bool pane = layout == Layout::kPane;
            const QString prefix = pane ? QStringLiteral("  ") : QString();
            // Expected rows are written relative to this one. In the pane, feeds 1, 2 and 3 stand
            // at rows 1 to 3 below the fixed row; in the overview they stand at rows 0 to 2.
            const int top = pane ? 1 : 0;  // the first feed's row
            const auto name = [&](const char* text) {
                return (pane ? "pane: " : "overview: ") + QByteArray(text);
            };
            QTest::newRow(name("same list"))
                << layout << Feeds{Feed(1, u"a"), Feed(2, u"b"), Feed(3, u"c")}
                << QStringList{prefix + "a", prefix + "b", prefix + "c"} << Runs{} << Runs{}
                << Runs{};
            // The pane shows no URL: a new URL changes nothing it shows.
            QTest::newRow(name("titles and a URL"))
                << layout << Feeds{Feed(1, u"A"), Feed(2, u"B"), Feed(3, u"c", u"http://z")}
                << QStringList{prefix + "A", prefix + "B", prefix + "c"}
                << (pane ? Runs{{top, top + 1}} : Runs{{top, top + 2}}) << Runs{} << Runs{};
            // Feed 2 goes, but the model doesn't announce row top + 1 as removed: that row now
            // shows feed 3 and counts as changed, and the last row goes. In the pane this gives
            // changed {2, 2} and removed {3, 3}.
            QTest::newRow(name("one gone from the middle"))
                << layout << Feeds{Feed(1, u"a"), Feed(3, u"c")}
                << QStringList{prefix + "a", prefix + "c"} << Runs{{top + 1, top + 1}} << Runs{}
                << Runs{{top + 2, top + 2}};
            // Existing rows stay silent; the new feed takes row 4 in the pane and row 3 in the
            // overview.
            QTest::newRow(name("appended"))
                << layout << Feeds{Feed(1, u"a"), Feed(2, u"b"), Feed(3, u"c"), Feed(9, u"n")}
                << QStringList{prefix + "a", prefix + "b", prefix + "c", prefix + "n"} << Runs{}
                << Runs{{top + 3, top + 3}} << Runs{};
            // One run covers the three feeds, rows 1 to 3 in the pane, where the fixed row stays.
            QTest::newRow(name("all gone"))
                << layout << Feeds{} << QStringList{} << Runs{} << Runs{} << Runs{{top, top + 2}};
        }
    }

    void mergeAnnouncesOnlyWhatChanged() {
        QFETCH(Layout, layout);
        QFETCH(Feeds, after);
        QFETCH(QStringList, titles);
        QFETCH(Runs, changed);
        QFETCH(Runs, inserted);
        QFETCH(Runs, removed);
        RssFeedRowsModel model(layout);
        const bool pane = layout == Layout::kPane;
        if (pane) model.SetPaneRow(QStringLiteral("All RSS Feeds"), QStringLiteral("-1"), {}, {});
        // The starting list of each case. It is merged before the signals are connected, so its
        // own insertions aren't recorded.
        model.Merge(Rows({Feed(1, u"a"), Feed(2, u"b"), Feed(3, u"c")}));
        Runs seenChanged, seenInserted, seenRemoved;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& top, const QModelIndex& bottom) {
                    seenChanged.append({top.row(), bottom.row()});
                });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int last) {
                    seenInserted.append({first, last});
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) {
                    seenRemoved.append({first, last});
                });
        // A reset would also lead to the right rows, but views drop their selection on it, so it
        // must not occur.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.Merge(Rows(after));
        QCOMPARE(seenChanged, changed);
        QCOMPARE(seenInserted, inserted);
        QCOMPARE(seenRemoved, removed);
        QCOMPARE(resets.count(), 0);
        const int top = pane ? 1 : 0;
        QCOMPARE(model.rowCount(), top + titles.size());
        if (pane) {
            QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("All RSS Feeds"));
            QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("-1"));
            // The fixed row has an id text of its own but no feed record behind it.
            QVERIFY(!model.FeedAt(0));
        }
        // Runs over the titles but also indexes the feeds, so a case must list as many titles as
        // feeds.
        for (int i = 0; i < titles.size(); ++i) {
            const int row = top + i;
            const RssFeedRecord& feed = after[static_cast<size_t>(i)];
            QCOMPARE(model.index(row, 0).data().toString(), titles[i]);
            const QString id = QString::number(feed.id);
            // The pane shows the id as text in its second column. The overview uses that column
            // for the URL and gives the id through a role on the first.
            QCOMPARE(pane ? model.index(row, 1).data().toString()
                          : model.index(row, 0).data(kRssIdRole).toString(),
                     id);
            if (!pane)
                QCOMPARE(model.index(row, 1).data().toString(),
                         QString::fromStdU16String(feed.url));
            QCOMPARE(model.FeedAt(row)->id, feed.id);
            // Looks up by id after the merge, when a feed may have moved: feed 3 goes from row top
            // + 2 to top + 1 once feed 2 is gone.
            QCOMPARE(model.RowOfFeed(feed.id), row);
        }
        // An id that no case uses.
        QCOMPARE(model.RowOfFeed(12345), -1);
    }

    // A URL too long for a row is cut in the overview like a title, and given whole as the tip.
    void longTextsAreCutWithTheWholeTextAsTip() {
        const std::u16string title(5000, u't');
        const std::u16string url = u"http://feeds.example.org/" + std::u16string(5000, u'u');
        RssFeedRowsModel overview(Layout::kOverview);
        overview.Merge(Rows({Feed(1, title.c_str(), url.c_str()), Feed(2, u"short")}));
        // The expected cell text comes from ShownText() itself, so this checks that the model
        // applies the cut, not where the cut falls. The record behind the row keeps the full
        // title.
        for (int column : {0, 1}) {
            const std::u16string& whole = column == 0 ? title : url;
            const QModelIndex cell = overview.index(0, column);
            QCOMPARE(cell.data().toString(), QString::fromStdU16String(ShownText(whole)));
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), QString::fromStdU16String(whole));
            QCOMPARE(overview.FeedAt(0)->title, title);
        }
        QCOMPARE(overview.index(1, 0).data().toString(), QStringLiteral("short"));
        // A text shown whole gets no tip at all, rather than a tip repeating it.
        QVERIFY(!overview.index(1, 0).data(Qt::ToolTipRole).isValid());
    }

    // Sorting by a text column orders as Qt's case-insensitive comparison, whatever the script.
    void itemTextSortMatchesCaseInsensitiveComparison() {
        // Picked to trip shortcuts: pairs that differ only in case, in Latin, Greek, Cyrillic and
        // beyond the 16-bit range, dotted and dotless i, sharp s and an empty text. U+FFFF sorts
        // after the surrogate pairs by code unit but before them by code point, so the sort has to
        // choose as Qt does.
        const std::vector<std::u16string> titles = {u"beta",
                                                    u"Alpha",
                                                    u"\u00c9cole",
                                                    u"ecole",
                                                    u"\u00e9cole",
                                                    u"Stra\u00dfe",
                                                    u"STRASSE",
                                                    u"\u0130stanbul",
                                                    u"\u0131",
                                                    u"I",
                                                    u"\u03a3\u03bf\u03c6",
                                                    u"\u03c3\u03bf\u03c6",
                                                    u"\U00010400x",
                                                    u"\U00010428x",
                                                    u"zeta",
                                                    u"\u0416\u0443\u043a",
                                                    u"\u0436\u0443\u043a",
                                                    u"",
                                                    u"alpha",
                                                    u"\uffff",
                                                    u"\U0001F600"};
        for (const RssItemColumn column : {RssItemColumn::Name, RssItemColumn::Download}) {
            for (const int direction : {1, -1}) {
                std::vector<RssItemRecord> items;
                for (const std::u16string& text : titles) {
                    RssItemRecord item;
                    (column == RssItemColumn::Name ? item.title : item.link) = text;
                    // Numbers the items from 0 in input order.
                    item.id = static_cast<std::int64_t>(items.size());
                    items.push_back(item);
                }
                // Copied before sorting, so both sorts start from the same order and ties can be
                // compared.
                std::vector<RssItemRecord> expected = items;
                // Stable, so texts that compare equal, such as "Alpha" and "alpha", have to keep
                // their input order in both directions.
                std::stable_sort(
                    expected.begin(), expected.end(),
                    [&](const RssItemRecord& a, const RssItemRecord& b) {
                        const std::u16string& x = column == RssItemColumn::Name ? a.title : a.link;
                        const std::u16string& y = column == RssItemColumn::Name ? b.title : b.link;
                        const int order =
                            QString::compare(QString::fromStdU16String(x),
                                             QString::fromStdU16String(y), Qt::CaseInsensitive);
                        // Direction 1 puts the greater text first: for "zeta" against "beta" the
                        // order is 1, 1 * 1 > 0 holds, and "zeta" leads. With -1 "beta" leads.
                        // Equal texts give 0, hence false both ways, as a strict ordering
                        // requires.
                        return direction * (order > 0 ? 1 : order < 0 ? -1 : 0) > 0;
                    });
                SortRssItems(items, column, direction);
                QCOMPARE(items, expected);
            }
        }
    }

    // The items list: changed rows in runs, the whole link for a link shown cut.
    void itemRowsMergeInPlace() {
        RssItemRowsModel model;
        // Link and URL get different prefixes, so a cell or role that reads the wrong one of the
        // two fails.
        const auto item = [](std::int64_t id, const char16_t* title) {
            RssItemRecord record;
            record.id = id;
            record.title = title;
            record.link = u"http://l/" + std::u16string(title);
            record.url = u"http://u/" + std::u16string(title);
            return record;
        };
        model.Merge({item(1, u"a"), item(2, u"b"), item(3, u"c")});
        Runs changed, removed;
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& top, const QModelIndex& bottom) {
                    changed.append({top.row(), bottom.row()});
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex&, int first, int last) {
                    removed.append({first, last});
                });
        // Row 1 turns from b into c and is announced as changed; the row removed is the last one,
        // 2, not the one b had.
        model.Merge({item(1, u"a"), item(3, u"c")});
        QCOMPARE(changed, (Runs{{1, 1}}));
        QCOMPARE(removed, (Runs{{2, 2}}));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("c"));
        // For items the id role carries the URL, whereas in the feed overview it carries the
        // numeric id.
        QCOMPARE(model.index(1, 0).data(kRssIdRole).toString(), QStringLiteral("http://u/c"));
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("http://l/c"));

        RssItemRecord longLink = item(4, u"d");
        longLink.link = u"http://l/" + std::u16string(4000, u'x');
        // Leaves a single row, so index 1 below lies past the end and ItemAt() yields nothing for
        // it.
        model.Merge({longLink});
        QCOMPARE(model.index(0, 3).data().toString(),
                 QString::fromStdU16String(ShownText(longLink.link)));
        QCOMPARE(model.index(0, 3).data(Qt::ToolTipRole).toString(),
                 QString::fromStdU16String(longLink.link));
        QCOMPARE(model.ItemAt(0)->link, longLink.link);
        QVERIFY(!model.ItemAt(1));
    }
};

}  // namespace tandrel

// Supplies main() with an application object; these tests work on models alone and need no
// simulator or session.
QTEST_MAIN(tandrel::RssFeedRowsTest)
#include "rss_feed_rows_test.moc"
