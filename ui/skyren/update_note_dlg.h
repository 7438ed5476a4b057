#pragma once
// The release-notes window: what is new, "Download Now" (OK) and "Later" (cancel).

#include "ui/toolkit/base_dlg.h"
#include "updater/update_manifest.h"

class QPlainTextEdit;
class QPushButton;

namespace tandrel::skyren {

class CUpdateNoteDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CUpdateNoteDlg(const std::string& product, const updater::ManifestEntry& entry,
                   QWidget* parent = nullptr);

    QPlainTextEdit* notes() const { return notes_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* laterButton() const { return later_; }

  private:
    QPlainTextEdit* notes_;
    QPushButton* download_;
    QPushButton* later_;
};

}  // namespace tandrel::skyren
