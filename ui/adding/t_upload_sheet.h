#pragma once
// The several-torrent wizard: how to add (CMultiCheckPage), then the work and its result
// (CTUpResultPage). The job's requests run behind the modal progress window.

#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class CMultiCheckPage;
class CTUpResultPage;
class UploadJob;

class CTUploadSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    enum PageIndex { kCheckPage = 0, kResultPage = 1 };

    explicit CTUploadSheet(UploadJob& job, QWidget* parent = nullptr);

    // QDialog::Accepted when the wizard ended with Finish.
    int Run(QWidget* owner);
    // Whether Finish left torrents for the caller's add step (manual check).
    bool manualCheck() const;

    CMultiCheckPage* checkPage() const { return checkPage_; }
    CTUpResultPage* resultPage() const { return resultPage_; }

  private:
    void OnPageActivated(int index);

    CMultiCheckPage* checkPage_ = nullptr;
    CTUpResultPage* resultPage_ = nullptr;
};

}  // namespace tandrel
