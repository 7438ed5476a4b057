#pragma once
// A pane of the NAS page whose content comes with a later part of the program: its frame and
// its header strip with the pane's title, nothing else.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLabel;

namespace tandrel {

class CPendingPanel : public CBaseDlg {
    Q_OBJECT

  public:
    // `titleId`: the string-table id of the header's text.
    CPendingPanel(int titleId, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }

    // The header strip lines up with the Downloads panel's toolbar row.
    void SetStripHeight(int height);
    int stripHeight() const;
    QString title() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* header_;
    int nasIndex_;
};

}  // namespace tandrel
