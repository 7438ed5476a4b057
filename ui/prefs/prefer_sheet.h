#pragma once
// The preferences of one NAS's download application in five tabs: General, Connection,
// Bandwidth, Download Schedule and Torrent Search Engines. The sheet edits the caller's record,
// read just before; OK and Apply send it back (set-pref, then the schedule, then each search
// engine whose state changed); Cancel sends nothing.

#include "api/families/pref_records.h"
#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class RequestScope;
class NasSession;
class CGeneralPage;
class CConnectPage;
class CBandwidthPage;
class CDLSchePage;
class CTSSitePage;
class CPrefPage;

class CPreferSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    enum Tab { kGeneral = 0, kConnection, kBandwidth, kSchedule, kEngines };

    // `record` is the caller's and must outlive the sheet.
    CPreferSheet(NasSession& session, int nasIndex, PreferencesRecord& record,
                 QWidget* parent = nullptr);

    // Shows the sheet modally; QDialog::Accepted after OK.
    int Run(QWidget* owner);

    int nasIndex() const { return nasIndex_; }
    CGeneralPage* generalPage() const { return general_; }
    CConnectPage* connectPage() const { return connect_; }
    CBandwidthPage* bandwidthPage() const { return bandwidth_; }
    CDLSchePage* schedulePage() const { return schedule_; }
    CTSSitePage* enginesPage() const { return engines_; }
    bool modified() const { return modified_; }

  protected:
    bool OnSheetOk() override;
    void OnSheetApply() override;

  private:
    void SetModified(bool modified);
    void OnPageActivated(int index);
    // SaveControls of every page, then ApplyPreferences.
    void SaveAndApply();
    // set-pref, then (after its success) the schedule, then (after that) every changed engine.
    void ApplyPreferences();

    NasSession& session_;
    int nasIndex_;
    PreferencesRecord& record_;
    RequestScope* scope_;  // the requests it makes
    CGeneralPage* general_ = nullptr;
    CConnectPage* connect_ = nullptr;
    CBandwidthPage* bandwidth_ = nullptr;
    CDLSchePage* schedule_ = nullptr;
    CTSSitePage* engines_ = nullptr;
    int shownIndex_ = -1;
    bool modified_ = false;
};

}  // namespace tandrel
