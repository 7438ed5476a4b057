/*
 * Builds a page per NAS entry, adds it as a tab and keeps tab icons and slots in step with the
 * pages. Page signals come back here: a pane change redraws that page's icon, and both pane and
 * connection changes go out as pageConnectionChanged. A page's slot equals its tab index except
 * while a removal is under way. Ending a page takes two steps, SetClosing() and then Close(),
 * before its tab may go.
 */
#include "ui/nas/nas_sheet.h"

#include <QIcon>
#include <QTabWidget>

#include "api/session/nas_session.h"
#include "core/strings/text_format.h"
#include "ui/nas/nas_page.h"
#include "ui/toolkit/trace.h"

namespace tandrel {
namespace {

// Tab labels: the host followed by six spaces.
constexpr std::u16string_view kTabFormat = u"%s      ";
constexpr int kTabImageSide = 13;

QIcon PaneIcon(bool shown) {
    return QIcon(shown ? QStringLiteral(":/icons/nas-panes-shown.svg")
                       : QStringLiteral(":/icons/nas-panes-hidden.svg"));
}

}  // namespace

CNasSheet::CNasSheet(QWidget* parent)
    : CBasePropSheet(Mode::kTabs, parent),
      settings_(std::make_unique<SessionSettings>()),
      readers_(std::make_shared<reply::ReaderPool>()) {
    // The tab widget belongs to the base class, which must have created it by now, since the next
    // line uses it unchecked.
    tabs_ = findChild<QTabWidget*>();
    tabs_->setIconSize(QSize(kTabImageSide, kTabImageSide));
}

CNasSheet::~CNasSheet() {
    CloseAll();
}

QString CNasSheet::TabLabel(const QString& host) {
    return QString::fromStdU16String(FormatText(kTabFormat, {TextArg(host.toStdU16String())}));
}

CNasPage* CNasSheet::AddNasPage(const NasEntry& entry) {
    if (PageCount() >= kMaxNasEntries) return nullptr;
    const int slot = PageCount();
    SessionSettings pageSettings = *settings_;
    // A reader pool given in the settings wins; otherwise the page shares the sheet's own.
    if (!pageSettings.readers) pageSettings.readers = readers_;
    auto* page = new CNasPage(entry, slot, pageSettings);
    connect(page, &CNasPage::panesShownChanged, this, [this, page](bool shown) {
        SetTabImage(page, shown);
        emit pageConnectionChanged();
    });
    connect(page, &CNasPage::connectionChanged, this, &CNasSheet::pageConnectionChanged);
    AddPage(page, TabLabel(page->host()));
    // Only works after AddPage(), because SetTabImage() finds the tab through IndexOf().
    SetTabImage(page, page->panesShown());
    qCDebug(lcTrace, "[CNasSheet] page %d for %s", slot, qPrintable(page->host()));
    SetActivePage(slot);
    return page;
}

void CNasSheet::SetSessionSettings(const SessionSettings& settings) {
    *settings_ = settings;
}

void CNasSheet::RemoveActiveNas() {
    CNasPage* page = ActiveNasPage();
    if (!page) return;
    const int index = IndexOf(page);
    page->SetClosing();
    // With three pages and the first removed, indexes 1 and 2 get slots 0 and 1 while the old tab
    // still stands.
    for (int later = index + 1; later < PageCount(); ++later) {
        if (CNasPage* moved = NasPage(later)) moved->SetSlot(later - 1);
    }
    page->Close();
    RemovePage(index);
}

void CNasSheet::ReconnectActiveNas() {
    if (CNasPage* page = ActiveNasPage()) page->Reconnect();
}

void CNasSheet::CloseAll() {
    // Every page is flagged before the first Close(), which may wait for a logout, so no other
    // page starts a reconnect meanwhile.
    for (int index = 0; index < PageCount(); ++index) {
        if (CNasPage* page = NasPage(index)) page->SetClosing();
    }
    for (int index = 0; index < PageCount(); ++index) {
        if (CNasPage* page = NasPage(index)) page->Close();
    }
}

CNasPage* CNasSheet::NasPage(int slot) const {
    // The cast relies on pages being added through AddNasPage(); null stays null.
    return static_cast<CNasPage*>(Page(slot));
}

CNasPage* CNasSheet::ActiveNasPage() const {
    return static_cast<CNasPage*>(ActivePage());
}

CNasPage* CNasSheet::FindHost(const QString& host) const {
    for (int index = 0; index < PageCount(); ++index) {
        CNasPage* page = NasPage(index);
        if (page && page->host() == host) return page;
    }
    return nullptr;
}

int CNasSheet::IndexOf(const CNasPage* page) const {
    for (int index = 0; index < PageCount(); ++index) {
        if (NasPage(index) == page) return index;
    }
    return -1;
}

QStringList CNasSheet::Hosts() const {
    QStringList hosts;
    for (int index = 0; index < PageCount(); ++index)
        hosts << NasPage(index)->host();
    return hosts;
}

std::vector<NasEntry> CNasSheet::Entries() const {
    std::vector<NasEntry> entries;
    for (int index = 0; index < PageCount(); ++index) {
        NasEntry entry = NasPage(index)->entry();
        // The index in the sheet overrides the page's own slot.
        entry.slot = index;
        entries.push_back(std::move(entry));
    }
    return entries;
}

int CNasSheet::TabImage(int slot) const {
    CNasPage* page = NasPage(slot);
    if (!page) return -1;
    return page->panesShown() ? 1 : 0;
}

void CNasSheet::SetTabImage(CNasPage* page, bool shown) {
    const int index = IndexOf(page);
    if (index >= 0) tabs_->setTabIcon(index, PaneIcon(shown));
}

}  // namespace tandrel
