#pragma once
// Second page of the several-torrent wizard. Its work runs once, when the page is first shown:
// in auto add every torrent is uploaded and added and the list shows what became a task; in
// manual check the torrents are only uploaded and the list lets the user tick those whose
// contents are to be checked before they are added. A failed row says why in a second column,
// shown only when something failed.

#include <QIcon>
#include <vector>

#include "ui/toolkit/base_prop_page.h"

class QLabel;
class QTableWidget;

namespace tandrel {

class UploadJob;

class CTUpResultPage : public CBasePropPage {
    Q_OBJECT

  public:
    // A row's icon. In auto add kDone is a tick; in manual check it is a ticked box.
    enum RowIcon { kFailed = 0, kDone = 1, kUnticked = 2 };

    explicit CTUpResultPage(UploadJob& job, QWidget* parent = nullptr);

    // Before the page is first shown.
    void SetManualCheck(bool manual);
    bool manualCheck() const { return manual_; }
    bool workDone() const { return workDone_; }

    void OnPageActivated() override;
    bool OnWizardBack() override { return false; }
    bool OnWizardFinish() override;

    int RowCount() const;
    RowIcon IconOf(int row) const;
    // Why row `row` failed, as its Reason cell says; empty for a row that did not fail.
    QString ReasonOf(int row) const;
    // A click on a row's icon: ticked and empty boxes swap; other rows stay as they are.
    void ToggleRow(int row);
    // Where row `row`'s icon is, in the list's viewport.
    QRect IconRect(int row) const;

    QTableWidget* list() const { return list_; }
    QLabel* caption() const { return caption_; }
    QWidget* doneLegend() const { return doneLegend_; }
    QWidget* failedLegend() const { return failedLegend_; }

  signals:
    void workFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ApplyMode();
    void UpdateLegends();
    bool AnyFailed() const;
    void DoWork();
    void ShowResults();
    void SetRowIcon(int row, RowIcon icon);

    UploadJob& job_;
    bool manual_ = false;
    bool workPosted_ = false;
    bool workDone_ = false;
    std::vector<QIcon> icons_;  // by RowIcon
    QLabel* caption_ = nullptr;
    QTableWidget* list_ = nullptr;
    QWidget* doneLegend_ = nullptr;
    QWidget* failedLegend_ = nullptr;
    QLabel* doneIcon_ = nullptr;
    QLabel* failedIcon_ = nullptr;
};

}  // namespace tandrel
