#include "ui/rss/rss_toolbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "ui/rss/rss_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

struct ToolInfo {
    int tipId;
    QStyle::StandardPixmap icon;
};

constexpr ToolInfo kTools[RssToolbar::kToolCount] = {
    {rss_text::kAdd, QStyle::SP_FileDialogNewFolder},
    {rss_text::kRemove, QStyle::SP_TrashIcon},
    // It edits a feed, as the feed menus' Edit does; "Edit Download Task" would name a task.
    {rss_text::kEdit, QStyle::SP_FileDialogDetailedView},
    {rss_text::kUpdate, QStyle::SP_BrowserReload},
    {rss_text::kFilterManager, QStyle::SP_FileDialogContentsView},
    {rss_text::kDownloadAction, QStyle::SP_ArrowDown},
    {rss_text::kOpen, QStyle::SP_DialogOpenButton},
};

// Lives as long as the application object, so every page sees the same values.
class ShareHolder : public QObject {
  public:
    using QObject::QObject;
    RssSortShare share;
};

}  // namespace

RssToolbar::RssToolbar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 0, 2);
    row->setSpacing(2);
    for (int i = 0; i < kToolCount; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(kTools[i].icon));
        button->setToolTip(UiText(kTools[i].tipId));
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        buttons_[static_cast<size_t>(i)] = button;
        row->addWidget(button);
    }
    // The stretch takes the spare width, which keeps the buttons together at the start of the row.
    row->addStretch(1);
}

RssSortShare& RssSortShare::ForApplication() {
    static RssSortShare fallback;  // no application object (tools without windows)
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return fallback;
    // ShareHolder has no Q_OBJECT, so the search goes by QObject and name and the cast rests on
    // the name alone. No other direct child of the application may be called "rssSortShare".
    auto* holder = static_cast<ShareHolder*>(
        app->findChild<QObject*>(QStringLiteral("rssSortShare"), Qt::FindDirectChildrenOnly));
    if (!holder) {
        holder = new ShareHolder(app);
        holder->setObjectName(QStringLiteral("rssSortShare"));
    }
    return holder->share;
}

}  // namespace tandrel
