#pragma once
// The tabs of the main window, one CNasPage per configured NAS (at most three), labelled with the
// host and marked with whether the page's panes are shown.

#include <QStringList>
#include <memory>
#include <vector>

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_sheet.h"

class QTabWidget;

namespace tandrel {

class CNasPage;
struct SessionSettings;
namespace reply {
class ReaderPool;
}

class CNasSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    explicit CNasSheet(QWidget* parent = nullptr);
    ~CNasSheet() override;

    // A page for `entry` in the next slot, made the active page; null when three pages exist.
    CNasPage* AddNasPage(const NasEntry& entry);
    // The session settings of the pages added after this (code page, time-outs); at first the
    // defaults.
    void SetSessionSettings(const SessionSettings& settings);
    // Removes the active page: closing flag first, the pages behind it move one slot forward,
    // then the page is closed (its NAS logged out) and destroyed.
    void RemoveActiveNas();
    // The active page logs in again (or re-checks Haulbay) when its NAS is not connected.
    void ReconnectActiveNas();
    // Closes every page (the main window is going).
    void CloseAll();

    CNasPage* NasPage(int slot) const;
    CNasPage* ActiveNasPage() const;
    // The first page whose host is `host`; null when there is none.
    CNasPage* FindHost(const QString& host) const;
    int IndexOf(const CNasPage* page) const;
    // The pages' hosts in page order.
    QStringList Hosts() const;
    // The pages' entries with their slots, for SaveAllNasEntries.
    std::vector<NasEntry> Entries() const;

    // Tab image 1 while the page's panes are shown, 0 while they are hidden.
    static QString TabLabel(const QString& host);
    int TabImage(int slot) const;

  signals:
    // A page's login ended or its NAS went offline or came back.
    void pageConnectionChanged();

  private:
    void SetTabImage(CNasPage* page, bool shown);

    QTabWidget* tabs_;
    std::unique_ptr<SessionSettings> settings_;
    // The pages poll at their own moments: one pool of reply readers serves them all.
    std::shared_ptr<reply::ReaderPool> readers_;
};

}  // namespace tandrel
