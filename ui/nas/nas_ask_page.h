#pragma once
// First page of the add-NAS wizard: how to reach the NAS (found on the network, typed by hand,
// or by Cloud ID) and the list of NAS units discovery found, one row per usable interface.

#include <QString>
#include <memory>
#include <vector>

#include "discovery/kernel/nas_kernel.h"
#include "ui/toolkit/base_prop_page.h"

class QRadioButton;

namespace tandrel {

class CListCtrlExt;
class NasEventRelay;

class CNasAskPage : public CBasePropPage {
    Q_OBJECT

  public:
    enum Choice { kScan = 0, kManual = 1, kCloudId = 2 };
    enum Column { kColumnName = 0, kColumnAddress = 1, kColumnModel = 2 };

    // `kernel` may be null: the list then stays empty.
    explicit CNasAskPage(CNasKernel* kernel, QWidget* parent = nullptr);
    // Puts the kernel's previous NAS callback back.
    ~CNasAskPage() override;

    int choice() const { return choice_; }
    // The "IPv4 Address" of the selected row; empty without a selection.
    QString SelectedAddress() const;
    // The selected row as found: address, and the web port and scheme its NAS announced.
    const NasListRow* SelectedRow() const;

    void OnPageActivated() override;
    bool OnWizardNext() override;

    // The controls, for tests that drive the page.
    QRadioButton* choiceButton(int choice) const { return radios_[choice]; }
    CListCtrlExt* list() const { return list_; }
    // The sort state, one for the whole program run.
    static int sortColumn() { return sortColumn_; }
    static int sortDirection() { return sortDirection_; }

  signals:
    // Next was pressed: the sheet goes on with the choice (and, for a scan, the selected row:
    // its address, and its NAS's announced web port, 0 when none, and scheme).
    void proceed(int choice, const QString& address, int port, bool https);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void StartDiscovery();
    void OnNasAdded(const std::u16string& key);
    void OnHeaderClicked(int column);
    void OnChoice(int choice);
    void ShowRows();
    void UpdateNext();
    void FitColumns();
    int ColumnWidthFor(int column, const QString& widest) const;

    static int sortColumn_;
    static int sortDirection_;

    CNasKernel* kernel_;
    CNasKernel::NasCallback previousCallback_;
    bool callbackInstalled_ = false;
    std::shared_ptr<NasEventRelay> relay_;
    int choice_ = kScan;
    QRadioButton* radios_[3] = {};
    CListCtrlExt* list_ = nullptr;
    std::vector<NasListRow> rows_;   // the page's copy, in the current sort order
    std::vector<NasListRow> shown_;  // what the list shows, row by row
};

}  // namespace tandrel
