#pragma once
// The files page: the files of the details task with their wanted image, name, size, downloaded
// size and percent. Another task rebuilds the rows; the same task only rewrites changed cells.
// A header click sorts the rows here, without asking the NAS.

#include <string>

#include "ui/toolkit/base_prop_page.h"

namespace tandrel {

class CListCtrlExt;
class FileListModel;
class NasSession;

class CContentPage : public CBasePropPage {
    Q_OBJECT

  public:
    // The image slot of the wanted and not-wanted images (a strip of two).
    static constexpr int kWantedImageSlot = 55;

    CContentPage(NasSession& session, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }

    // Shows the file list of the session's details and clears its first-fill and
    // file-list-fresh flags.
    void OnFilesRefresh(int nasIndex);
    // No rows.
    void ClearRows();
    // A click on the header of `column`: the same column flips the direction, another one
    // starts at 1.
    void OnHeaderClicked(int column);

    CListCtrlExt* list() const { return list_; }
    FileListModel* model() const { return model_; }
    int sortColumn() const { return sortColumn_; }
    int sortDirection() const { return direction_; }

  private:
    void LoadImages();

    NasSession& session_;
    int nasIndex_;
    CListCtrlExt* list_;
    FileListModel* model_;
    std::u16string shownTaskId_;  // the task the rows belong to
    int sortColumn_ = -1;
    int direction_ = 1;
};

}  // namespace tandrel
