// What drops and the clipboard hand to the upload and the Add dialog.
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "ui/adding/dropped_items.h"

using namespace tandrel;

// Checks two functions that sort out what the user brings in, without a window or a NAS.
// LinksFromText decides whether clipboard text opens the Add dialog, and with which link type and
// text; UploadItemsFromDrop reduces dropped data to file paths and torrent links. The tests share
// no state, so their order does not matter.
class DroppedItemsTest : public QObject {
    Q_OBJECT

  private slots:
    void pastedTextPicksTheDialogField() {
        struct Case {
            const char* clipboard;
            bool opens;
            LinkType type;
            const char* text;
        };
        // One link among the lines is enough to open the dialog, and the other lines go along:
        // "notes" stays above the THUNDER link. Blank lines and outer spaces are removed, and \r\n
        // becomes \n. The .torrent ending counts in capitals and before a query.
        const Case cases[] = {
            {"magnet:?xt=urn:btih:abc", true, LinkType::TorrentUrl, "magnet:?xt=urn:btih:abc"},
            {"  https://example.org/a/b.TORRENT?x=1\r\n", true, LinkType::TorrentUrl,
             "https://example.org/a/b.TORRENT?x=1"},
            // The upload takes the magnet prefix in exact case only.
            {"MAGNET:?xt=urn:btih:abc", false, LinkType::TorrentUrl, ""},
            {"http://example.org/file.iso", true, LinkType::HttpFtp, "http://example.org/file.iso"},
            {"http://a/1.iso\r\n\r\nftp://b/2.iso\r\n", true, LinkType::HttpFtp,
             "http://a/1.iso\nftp://b/2.iso"},
            // Two torrent links go as a list: the torrent URL field takes one.
            {"magnet:?xt=1\nhttp://a/b.torrent", true, LinkType::HttpFtp,
             "magnet:?xt=1\nhttp://a/b.torrent"},
            {"notes\nTHUNDER://QUFa", true, LinkType::ThunderLink, "notes\nTHUNDER://QUFa"},
            {"just some words", false, LinkType::TorrentUrl, ""},
            {" \n ", false, LinkType::TorrentUrl, ""},
        };
        for (const Case& c : cases) {
            const std::optional<PastedLinks> links = LinksFromText(QString::fromUtf8(c.clipboard));
            QVERIFY2(links.has_value() == c.opens, c.clipboard);
            // Text that opens nothing has no type or text to compare; those columns are fillers in
            // such rows.
            if (!links) continue;
            QVERIFY2(links->type == c.type, c.clipboard);
            QCOMPARE(links->text, QString::fromUtf8(c.text));
        }
    }

    void dropsGiveFilesAndTorrentLinksOnly() {
        QMimeData urls;
        // "/tmp/" adds five characters to kMaxDroppedPath, so the path is five over the limit.
        const QString tooLong =
            QStringLiteral("/tmp/") + QString(kMaxDroppedPath, QLatin1Char('y'));
        urls.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/with space/x.torrent")),
                      QUrl(QStringLiteral("https://example.org/page")),
                      QUrl::fromLocalFile(tooLong),
                      QUrl(QStringLiteral("magnet:?xt=urn:btih:abc&dn=a%20b")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/readme.txt"))});
        // Kept in drop order. Local files stay whatever their ending, but a web page is left out;
        // the magnet link keeps its %20 undecoded.
        QCOMPARE(UploadItemsFromDrop(&urls),
                 (QStringList{"/tmp/with space/x.torrent", "magnet:?xt=urn:btih:abc&dn=a%20b",
                              "/tmp/readme.txt"}));

        QMimeData oneLink;
        // Without URLs the plain text is used, trimmed, if it is a link as a whole.
        oneLink.setText(QStringLiteral(" magnet:?xt=urn:btih:def \n"));
        QCOMPARE(UploadItemsFromDrop(&oneLink), QStringList{"magnet:?xt=urn:btih:def"});

        // Dragged prose never becomes an upload, even when it mentions a link.
        QMimeData prose;
        prose.setText(QStringLiteral("see magnet:?xt=urn:btih:def\nand more"));
        QVERIFY(UploadItemsFromDrop(&prose).isEmpty());
        // A drop without data gives an empty list.
        QVERIFY(UploadItemsFromDrop(nullptr).isEmpty());
    }
};

QTEST_MAIN(DroppedItemsTest)
#include "dropped_items_test.moc"
