// Only web and magnet links reach the desktop.
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include "ui/app/open_link.h"

namespace tandrel {

// Receives the URLs that QDesktopServices would otherwise give to the desktop. The handler is
// looked up by the slot name "Open", so that name and its QUrl argument must stay as registered.
class LinkCatcher : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened << url; }
};

class OpenLinkTest : public QObject {
    Q_OBJECT

  private slots:
    void onlyWebAndMagnetLinksOpen() {
        LinkCatcher catcher;
        // The refused schemes are caught too: a link that wrongly gets through is then counted in
        // `opened` and starts no real program.
        for (const char* scheme : {"http", "https", "magnet", "file", "smb", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
        struct Case {
            const char* link;
            bool opens;
        };
        // Case and outer blanks do not matter, but a web link needs a host and a bare path is
        // refused.
        const Case cases[] = {
            {"https://example.org/item?id=1&x=2", true},
            {"HTTP://EXAMPLE.ORG/a", true},
            {" http://example.org/ ", true},
            {"magnet:?xt=urn:btih:abc&dn=x", true},
            {"file:///usr/bin/xterm", false},
            {"/usr/bin/xterm", false},
            {"smb://nas/share/x.exe", false},
            {"javascript:alert(1)", false},
            {"http:///no-host", false},
            {"", false},
        };
        for (const Case& c : cases) {
            catcher.opened.clear();
            const QString link = QString::fromUtf8(c.link);
            QVERIFY2(IsOpenableLink(link) == c.opens, c.link);
            QVERIFY2(OpenWebLink(link, nullptr) == c.opens, c.link);
            // Checks the effect besides the return value: one URL for an accepted link, none for a
            // refused one.
            QCOMPARE(catcher.opened.size(), c.opens ? 1 : 0);
        }
        for (const char* scheme : {"http", "https", "magnet", "file", "smb", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::OpenLinkTest)
#include "open_link_test.moc"
