#pragma once
// The results pane of the torrent search: a filter box, the category list, the results of the
// shown search, and Download, Open and Preferences. The search pane feeds it; it asks the search
// pane for a fetch when its filter or category changes.

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "api/families/search_records.h"
#include "ui/toolkit/base_pane.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tandrel {

class RequestScope;
class NasSession;
class SearchResultModel;

class CTSResultDlg : public CBasePane {
    Q_OBJECT

  public:
    static constexpr int kFilterTickMs = 300;

    CTSResultDlg(NasSession& session, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }
    int nasIndex() const { return nasIndex_; }

    // The search pane's side.
    void ClearResults();
    void AppendResults(std::vector<SearchResultRecord> results);
    // Which search the pane shows, with what its held results were fetched with.
    void ShowEntry(const std::u16string& keyword, const std::u16string& rawFilter,
                   const std::u16string& category);
    void ClearFilterAndCategory();
    void SetShownKeyword(const std::u16string& keyword) { keyword_ = keyword; }
    // The shown search finished: rows may be sorted, and they are, by the local sort column.
    void SetFinished(bool finished);

    const std::u16string& shownKeyword() const { return keyword_; }
    const std::u16string& rawFilter() const { return rawFilter_; }
    const std::u16string& category() const { return category_; }
    bool filterChanged() const { return filterChanged_; }
    void SetFilterChanged(bool changed) { filterChanged_ = changed; }

    // The buttons' operations.
    void DownloadSelected();
    void OpenSelected();
    void OpenPreferences();

    // The category list's entries; read from the NAS once per search on first opening.
    void LoadCategories();

    QLineEdit* filterEdit() const { return filter_; }
    QComboBox* categoryList() const { return categories_; }
    QTableView* resultList() const { return view_; }
    SearchResultModel* model() const { return model_; }
    QPushButton* downloadButton() const { return download_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* preferencesButton() const { return preferences_; }
    int sortColumn() const { return sortColumn_; }
    int sortDirection() const { return sortDirection_; }
    // Header click: only while the shown search has finished.
    void SortBy(int column);

  signals:
    // WM_SEARCH_FETCH_NOW: the filter or category changed.
    void fetchNow();

  private:
    void OnFilterEdited();
    void OnFilterTick();
    void ApplyFilter(const QString& text);
    void OnCategoryChosen(int index);
    void SelectCategory();
    void UpdateButtons();
    std::vector<int> SelectedRows() const;
    void ShowContextMenu(const QPoint& pos);

    NasSession& session_;
    int nasIndex_;
    RequestScope* scope_;  // the requests it makes
    QLineEdit* filter_ = nullptr;
    QComboBox* categories_ = nullptr;
    QTableView* view_ = nullptr;
    SearchResultModel* model_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* preferences_ = nullptr;
    QTimer filterTimer_;
    int quietTicks_ = 0;
    bool filterEdited_ = false;

    std::u16string keyword_;
    std::u16string rawFilter_;
    std::u16string category_;
    std::u16string categoriesOf_;  // the search the category list was filled for
    bool filterChanged_ = false;
    bool finished_ = false;
    int sortColumn_ = -1;
    int sortDirection_ = 1;
};

}  // namespace tandrel
