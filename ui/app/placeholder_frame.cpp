/*
 * Window that lists the items other starts hand over. The constructor enables the hand-off, then
 * starts a watcher whose hooks read the buffer and the two atomic flags and post OnHandOffPoll.
 * That slot pops one item into the list, so a queue is drained one poll at a time. Closing writes
 * the window state back to the settings the constructor reads its size from.
 */
#include "ui/app/placeholder_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QVBoxLayout>

#include "core/handoff/handoff_watcher.h"
#include "core/handoff/share_buffer.h"
#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/trace.h"

namespace tandrel {
namespace {

// The main frame's size when none is stored.
constexpr QSize kDefaultSize(928, 551);

}  // namespace

CPlaceholderFrame::CPlaceholderFrame(COrnellApp& app) : app_(app) {
    setWindowTitle(QString::fromStdU16String(LoadText(common_text::kProductName)));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(QString::fromStdU16String(LoadText(text_id::kAppTitle)), central);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    received_ = new QListWidget(central);
    layout->addWidget(title);
    layout->addWidget(received_);
    setCentralWidget(central);

    const AppSettings& settings = app.settings();
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        resize(settings.windowWidth, settings.windowHeight);
    } else {
        resize(kDefaultSize);
    }

    app.EnableHandOff();
    CShareBuffer& buffer = app.shareBuffer();
    // The poll is posted as a queued call, so the list widget is touched on this window's own
    // thread, whichever thread runs the hook.
    HandOffWatcher::Hooks hooks{
        [&buffer] { return buffer.IsEmpty(); },
        [this] { return busy_.load(); },
        [this] { return alive_.load(); },
        [this] { QMetaObject::invokeMethod(this, "OnHandOffPoll", Qt::QueuedConnection); },
    };
    watcher_ = std::make_unique<HandOffWatcher>(std::move(hooks));
    connect(&app, &COrnellApp::handOffResumed, this, [this] { watcher_->Resume(); });
    watcher_->Start();
}

CPlaceholderFrame::~CPlaceholderFrame() {
    // The hooks capture this object, so the watcher is told the window is going and is stopped
    // before any member is destroyed.
    alive_ = false;
    watcher_->Stop();
}

QStringList CPlaceholderFrame::ReceivedItems() const {
    QStringList items;
    for (int row = 0; row < received_->count(); ++row)
        items << received_->item(row)->text();
    return items;
}

void CPlaceholderFrame::OnHandOffPoll() {
    busy_ = true;
    std::u16string text = app_.shareBuffer().Pop();
    // A poll may find the buffer already drained; substr(1) on an empty string would throw.
    if (!text.empty()) {
        qCDebug(lcTrace, "[HandOff] %s", qPrintable(QString::fromStdU16String(text)));
        // The first character is the kind tag.
        received_->addItem(QString::fromStdU16String(text.substr(1)));
    }
    busy_ = false;
}

void CPlaceholderFrame::closeEvent(QCloseEvent* event) {
    AppSettings& settings = app_.settings();
    settings.maximized = isMaximized();
    settings.minimized = isMinimized();
    // A maximized or minimized window's size is not stored, so the last normal size survives for
    // the next start.
    if (!isMaximized() && !isMinimized()) {
        settings.windowWidth = width();
        settings.windowHeight = height();
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tandrel
