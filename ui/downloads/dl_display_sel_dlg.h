#pragma once
// The category pane of a NAS page: "Downloads" with the five task categories and their counts.

#include <array>

#include "ui/downloads/task_category.h"
#include "ui/toolkit/base_pane.h"

namespace tandrel {

class CListCtrlExt;
class CTorrentOptDlg;

class CDLDisplaySelDlg : public CBasePane {
    Q_OBJECT

  public:
    CDLDisplaySelDlg(CTorrentOptDlg* panel, QWidget* parent = nullptr);
    ~CDLDisplaySelDlg() override;

    CListCtrlExt* categoryList() const { return list_; }
    QWidget* header() const { return header_; }

    // The width that shows every category with a count of up to five digits.
    int WidthForRows() const;

    // Rewrites the rows whose count changed.
    void SetCounts(const CategoryCounts& counts);

  signals:
    // The user picked a category: the page shows the Downloads panel and the details.
    void showDownloadsRequested();

  private:
    void OnCategoryPicked();

    CTorrentOptDlg* panel_;
    QWidget* header_ = nullptr;
    CListCtrlExt* list_ = nullptr;
    CategoryCounts shown_;
    int handledRow_ = 0;
};

}  // namespace tandrel
