#pragma once
// One NAS of the main window: its session, its first login, its panes laid out in split
// containers, the switch of the right side between the Downloads panel and the result panels,
// the tries to get a lost NAS back by itself, and the orderly end (posted requests collected,
// then the logout).

#include <QPointer>
#include <QString>
#include <memory>

#include "core/settings/nas_entry.h"
#include "ui/toolkit/base_prop_page.h"

class QLabel;
class QMimeData;
class QPushButton;

namespace tandrel {

class CBackgroundLogin;
class CDLDisplaySelDlg;
class CInfoDlg;
class NasSession;
struct SessionSettings;
class CTSResultDlg;
class CTorrentSearchDlg;
class CRSSDlg;
class CRSSResultDlg;
class CReconnectCountdown;
class CSplitContainer;
class CTorrentOptDlg;
class UiConnectionObserver;
class UiSessionHooks;

class CNasPage : public CBasePropPage {
    Q_OBJECT

  public:
    enum class RightPane { kDownloads, kRssResults, kSearchResults };

    // The session takes the entry's connection and `settings`; `slot` is the page's place in
    // the sheet.
    CNasPage(const NasEntry& entry, int slot, const SessionSettings& settings,
             QWidget* parent = nullptr);
    // Close() when nobody did.
    ~CNasPage() override;

    NasSession& session();
    const NasSession& session() const;
    // The saved entry this page stands for, with the page's current slot.
    NasEntry entry() const;
    QString host() const;
    int slot() const { return slot_; }
    // A new place in the sheet, handed on to every pane.
    void SetSlot(int slot);

    // Set before the page is removed or the window closes; completion notices stop.
    void SetClosing();
    bool closing() const { return closing_; }

    // The first activation logs in (or re-checks Haulbay at status 5); later ones do nothing.
    void OnPageActivated() override;
    bool firstActivationDone() const { return !firstActivation_; }
    // Logs in again, or re-checks Haulbay, when the NAS is not connected, with the login's
    // window: the user's own try, which replaces one the page is making by itself.
    void Reconnect();

    // Hides or shows the page's panes (the NAS went offline or came back).
    void ShowPanes(bool shown);
    bool panesShown() const { return panesShown_; }

    // WM_SHOW_DOWNLOADS, WM_SHOW_RSS_RESULTS, WM_SHOW_SEARCH_RESULTS.
    void ShowRightPane(RightPane pane);
    RightPane rightPane() const { return rightPane_; }

    // Stops the panes, waits for the posted requests, logs out when the NAS holds a login.
    void Close();

    // Shown instead of the panes while they are hidden: why, and a Reconnect button.
    QWidget* offlinePane() const { return offline_; }
    QLabel* offlineTitle() const { return offlineTitle_; }
    QLabel* offlineMessage() const { return offlineMessage_; }
    QPushButton* reconnectButton() const { return reconnect_; }
    // "Reconnecting in N s" while the page waits to try again by itself, the waiting line while
    // it tries; hidden when the page waits for the user.
    QLabel* reconnectLine() const { return reconnectLine_; }
    CReconnectCountdown* reconnectCountdown() const { return countdown_; }
    // Tries the page made by itself, and whether one runs now.
    int automaticTries() const { return automaticTries_; }
    bool tryingByItself() const;

    CTorrentOptDlg* downloadsPanel() const { return downloads_; }
    CInfoDlg* detailsPanel() const { return details_; }
    CDLDisplaySelDlg* categoryPane() const { return category_; }
    CTorrentSearchDlg* searchPane() const { return searchPane_; }
    CRSSDlg* rssPane() const { return rssPane_; }
    CRSSResultDlg* rssResultsPanel() const { return rssResults_; }
    CTSResultDlg* searchResultsPanel() const { return searchResults_; }
    CSplitContainer* pageSplit() const { return pageSplit_; }
    CSplitContainer* rightPart() const { return rightPart_; }
    UiSessionHooks* sessionHooks() const { return hooks_; }

  signals:
    // The panes were hidden or shown (tab image, the main window's binding).
    void panesShownChanged(bool shown);
    // A login, a re-check or a notice may have changed the connection status.
    void connectionChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Torrent files and links dropped anywhere on the page go to this NAS.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool TakesDrop(const QMimeData* mime) const;
    void BuildPanes();
    void BuildOfflinePane();
    void UpdateOfflineTexts();
    void RunFirstActivation();
    void ConnectNow();
    void PlanRetry();
    void TryByItself();
    void OnTryFinished();
    void OnConnectedNow();
    QWidget* RightWidget(RightPane pane) const;

    NasEntry entry_;
    int slot_;
    std::unique_ptr<NasSession> session_;
    UiSessionHooks* hooks_ = nullptr;
    UiConnectionObserver* observer_ = nullptr;

    CInfoDlg* details_ = nullptr;
    CTorrentOptDlg* downloads_ = nullptr;
    CDLDisplaySelDlg* category_ = nullptr;
    CTorrentSearchDlg* searchPane_ = nullptr;
    CRSSDlg* rssPane_ = nullptr;
    CRSSResultDlg* rssResults_ = nullptr;
    CTSResultDlg* searchResults_ = nullptr;
    CSplitContainer* pageSplit_ = nullptr;
    CSplitContainer* leftPart_ = nullptr;
    CSplitContainer* upperLeft_ = nullptr;
    CSplitContainer* rightPart_ = nullptr;
    QWidget* offline_ = nullptr;
    QLabel* offlineTitle_ = nullptr;
    QLabel* offlineMessage_ = nullptr;
    QPushButton* reconnect_ = nullptr;
    QLabel* reconnectLine_ = nullptr;
    CReconnectCountdown* countdown_ = nullptr;
    CBackgroundLogin* backgroundLogin_ = nullptr;

    RightPane rightPane_ = RightPane::kDownloads;
    bool firstActivation_ = true;
    bool panesShown_ = true;
    bool closing_ = false;
    bool closed_ = false;
    // The user runs a login with its window, gave one up (no tries until the next login), or
    // asked for one while the page was trying by itself.
    bool userLoginRunning_ = false;
    bool userStopped_ = false;
    bool reconnectAfterTry_ = false;
    int automaticTries_ = 0;
};

}  // namespace tandrel
