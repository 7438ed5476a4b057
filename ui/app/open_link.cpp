/*
 * Checks a link's form before the desktop may open it. OpenWebLink passes an accepted link to
 * QDesktopServices and reports a refused one through the application object, when there is one.
 */
#include "ui/app/open_link.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui/app/ornell_app.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextLinkRefused = 9211;

}  // namespace

bool IsOpenableLink(const QString& link) {
    const QString text = link.trimmed();
    // Tested before the URL parse, because a magnet link has no host and would fail the check
    // below.
    if (text.startsWith(QLatin1String("magnet:?"), Qt::CaseInsensitive)) return true;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenWebLink(const QString& link, QWidget* owner) {
    // Trimmed as in IsOpenableLink, so the text opened is the text that was checked.
    if (IsOpenableLink(link)) return QDesktopServices::openUrl(QUrl(link.trimmed()));
    if (COrnellApp* app = COrnellApp::instance()) {
        const QString text =
            QString::fromStdU16String(LoadText(kTextLinkRefused, link.left(200).toStdU16String()));
        app->ShowMessage(kTextLinkRefused, text, AppMessage::Icon::kWarning,
                         UiText(text_id::kAppTitle), owner);
    }
    return false;
}

}  // namespace tandrel
