#pragma once
// The RSS filter manager of one NAS: creates, renames, edits and removes the NAS's download
// filters. Create and Remove act on the NAS at once; the other changes are collected per filter
// and sent at OK.

#include <QString>
#include <vector>

#include "api/families/rss_records.h"
#include "ui/rss/rss_filter_panel.h"
#include "ui/toolkit/base_dlg.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tandrel {

class RequestScope;
class NasSession;

class CRSSFilterDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CRSSFilterDlg(NasSession& session, const QString& defaultFolder, QWidget* parent = nullptr);

    // Reads the NAS's filters (messages shown) and fills the dialog; false when they could not
    // be read.
    bool ReadFilters();

    void CreateFilter();
    void RemoveFilter();
    // The user chose a row (or none) in the filter list.
    void OnChooseFilter();
    void SelectRow(int row);

    const std::vector<RssFilterEntry>& entries() const { return entries_; }
    int currentRow() const { return currentRow_; }
    QTableWidget* filterList() const { return list_; }
    CRssFilterPanel* panel() const { return panel_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* okButton() const { return ok_; }

  public slots:
    void accept() override;

  private:
    void AddRow(const RssFilterEntry& entry);
    void OnItemChanged(QTableWidgetItem* item);
    std::u16string RowName(int row) const;

    NasSession& session_;
    QString defaultFolder_;
    RequestScope* scope_;                  // the requests it makes
    std::vector<RssFilterEntry> entries_;  // one per row, in row order
    int currentRow_ = -1;
    bool filling_ = false;  // rows change from the program: no choosing, no renaming
    QTableWidget* list_;
    CRssFilterPanel* panel_;
    QPushButton* create_;
    QPushButton* remove_;
    QPushButton* ok_;
};

}  // namespace tandrel
