#pragma once
// The main window's client area: the NAS sheet (or the background picture while no NAS page is
// shown), opening the saved NAS list, adding, removing and reconnecting a NAS, the NAS that
// takes handed-off torrents, and the watcher that picks handed-off items up.

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/settings/nas_entry.h"

class QLabel;
class QPushButton;

namespace tandrel {

class CNasKernel;
class CNasPage;
class CNasSheet;
class COrnellApp;
class HandOffWatcher;
struct HandOffItem;

class CMainView : public QWidget {
    Q_OBJECT

  public:
    // Runs the add-NAS wizard; true with the connection it tested when the user finished.
    using WizardRunner = std::function<bool(CMainView& view, NasEntry& entry)>;

    // `kernel`: the frame's discovery kernel, handed to the wizard. `wizard`: null runs
    // CHandleWizardSheet.
    CMainView(COrnellApp& app, CNasKernel* kernel, WizardRunner wizard = {},
              QWidget* parent = nullptr);
    // Stops the watcher, then closes the pages (each logs its NAS out).
    ~CMainView() override;

    CNasSheet* sheet() const { return sheet_; }
    CNasPage* PageForSlot(int slot) const;
    CNasPage* ActivePage() const;
    int PageCount() const;
    // The page of the NAS that takes handed-off torrents; null when there is none.
    CNasPage* BoundPage() const;
    // True while nothing covers the view: no page, or the sheet hidden.
    bool ShowsBackground() const;
    // Shown over the background once the saved list is loaded and no NAS page exists: what to
    // do, and a button that opens the add-NAS wizard.
    QWidget* emptyHint() const { return emptyHint_; }
    QLabel* emptyHintText() const { return emptyHintText_; }
    QPushButton* emptyHintAddButton() const { return emptyHintAdd_; }

    bool handOffArmed() const { return armed_; }
    bool handOffBusy() const { return busy_.load(); }
    // How many items the watcher asked the view to take (tests wait on it).
    int handOffPolls() const { return polls_; }
    // The watcher waits for a resume (nothing is read meanwhile).
    bool handOffWatcherWaiting() const;

  public slots:
    // WM_LOAD_NAS_LIST: the saved entries become pages; without any, the wizard opens.
    void LoadNasList();
    // WM_ADD_NAS.
    void AddNas();
    // Commands "Remove NAS" and "Reconnect NAS".
    void RemoveNas();
    void ReconnectNas();
    // Command "Preferences...": the sheet of the active page's NAS, as its gear button opens it.
    void OpenPreferences();
    // Command "Double click action".
    void ChooseDoubleClickNas();
    // The bound NAS follows the pages; then the hand-off is armed or disarmed.
    void UpdateBinding();
    // WM_RESUME_HANDOFF: another start queued items.
    void ResumeHandOff();
    // WM_HANDOFF_POLL: takes one handed-off item.
    void OnHandOffPoll();

  signals:
    // SetNasMenuEnabled: "Remove NAS" and "Reconnect NAS" usable or not.
    void nasMenuEnabled(bool enabled);
    // A page was added for a finished wizard or a saved entry.
    void pageAdded(int slot);
    // One handed-off item was handled; `uploaded` tells whether the NAS took it.
    void handOffHandled(bool uploaded);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    CNasPage* AddPage(const NasEntry& entry);
    void ShowSheet();
    void BuildEmptyHint();
    void UpdateEmptyHint();
    void PlaceEmptyHint();
    void SaveEntries();
    // What the start found wrong with the settings, said once before the wizard can open.
    void ReportStartProblems(const NasEntriesLoad& loaded);
    // The slots the pages are saved in (those of unreadable entries are kept out).
    std::vector<int> UsableSlots() const { return UsableNasSlots(unreadableSlots_); }
    void UpdateHandOffArming();
    bool HandOffItemTo(CNasPage& page, const HandOffItem& item);
    void StartWatcher();

    COrnellApp& app_;
    CNasKernel* kernel_;
    WizardRunner wizard_;
    CNasSheet* sheet_;
    QWidget* emptyHint_ = nullptr;
    QLabel* emptyHintText_ = nullptr;
    QPushButton* emptyHintAdd_ = nullptr;
    std::unique_ptr<HandOffWatcher> watcher_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> alive_{true};
    bool armed_ = false;
    bool listLoaded_ = false;
    // Slots of saved entries that could not be read: left alone in the store.
    std::vector<int> unreadableSlots_;
    int polls_ = 0;
};

}  // namespace tandrel
