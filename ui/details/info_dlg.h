#pragma once
// The details host of a NAS page: the transfer information and the files of the BitTorrent task
// the Downloads panel chose.

#include "ui/toolkit/base_pane.h"

namespace tandrel {

class CTorrentInfoSheet;
class NasSession;
class RequestScope;

class CInfoDlg : public CBasePane {
    Q_OBJECT

  public:
    CInfoDlg(NasSession& session, int nasIndex, QWidget* parent = nullptr);
    ~CInfoDlg() override;

    void SetNasIndex(int nasIndex);
    int nasIndex() const { return nasIndex_; }

    // The task whose details are shown (the Downloads panel's choice): its number and type.
    void SetTask(int taskNumber, const std::u16string& type);
    int taskNumber() const { return taskNumber_; }
    // Every transfer value back to "--" and no file rows.
    void ClearDetails();
    // What a refresh does besides the transfer values: the files page, and a fetch now when
    // nothing is under way.
    struct Refreshing {
        bool files = true;
        bool fetch = true;
    };
    void OnDetailsRefresh(Refreshing what);
    void OnDetailsRefresh() { OnDetailsRefresh(Refreshing{}); }

    // The page is closing: notices of requests still running are dropped.
    void Shutdown();

    // Where posted details requests report (their parser sends the details notice here).
    RequestScope* requestScope() const { return scope_; }

    CTorrentInfoSheet* sheet() const { return sheet_; }

  private:
    // The report of a posted details request.
    void OnRequestReport(bool firstFill);
    void Refresh(Refreshing what);

    NasSession& session_;
    int nasIndex_;
    RequestScope* scope_;
    CTorrentInfoSheet* sheet_;
    // False from ClearDetails until the panel asks for details again: a reply still under way
    // then belongs to a task that is no longer shown.
    bool showing_ = true;
    int taskNumber_ = 0;
};

}  // namespace tandrel
