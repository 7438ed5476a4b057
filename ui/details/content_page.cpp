/*
 * Shows a task's files in a table and keeps it in step with the session's details. A refresh
 * copies the file records out of the shared task state, then either rebuilds the model or, when
 * the rows still fit the task, lets it update cells in place. The page holds the sort column and
 * direction and hands them to the model, which does the ordering.
 */
#include "ui/details/content_page.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <vector>

#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/details/file_list_model.h"
#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/progress_delegate.h"

namespace tandrel {
namespace {

// The widest texts the short columns show; the file's name takes the width left, never less
// than kNameChars characters.
constexpr const char* kSizeSample = "999.99 MB";
constexpr const char* kPercentSample = "100.0";
constexpr int kNameChars = 20;

int ScaleIndex() {
    const COrnellApp* app = COrnellApp::instance();
    return app ? app->uiScale().index : 0;
}

}  // namespace

CContentPage::CContentPage(NasSession& session, int nasIndex, QWidget* parent)
    : CBasePropPage(parent),
      session_(session),
      nasIndex_(nasIndex),
      list_(new CListCtrlExt(this)),
      model_(new FileListModel(this)) {
    list_->setObjectName(QStringLiteral("fileList1367"));
    list_->setModel(model_);
    list_->SetFullRowSelect(true);
    // Rows are keyed by the file id's text, which stays with a file when sorting moves it. The
    // range check is needed because Row() indexes without one.
    list_->SetKeyProvider([this](int row) {
        return row >= 0 && row < model_->rowCount() ? model_->Row(row).idText : QString();
    });
    list_->horizontalHeader()->setSectionsClickable(true);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CContentPage::OnHeaderClicked);
    auto* columns = new CColumnFit(list_, list_->horizontalHeader());
    columns->SetSamples(kFileSizeColumn, {QLatin1String(kSizeSample)});
    columns->SetSamples(kFileDownloadedColumn, {QLatin1String(kSizeSample)});
    columns->SetSamples(kFilePercentColumn, {QLatin1String(kPercentSample)});
    columns->MeasureRows(kFileWantedColumn, 4);  // the mark's image
    columns->SetStretch(kFileNameColumn, 1, kNameChars);
    list_->setItemDelegateForColumn(kFilePercentColumn, new CProgressDelegate(list_));
    LoadImages();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // Fills the page at once from what the session already holds. No sort column is chosen yet, so
    // the rows keep the order of the records.
    OnFilesRefresh(nasIndex_);
}

void CContentPage::LoadImages() {
    const ImageTable images(ScaleIndex());
    const QPixmap strip = images.Pixmap(kWantedImageSlot, devicePixelRatioF());
    const int count = images.ImageCount(kWantedImageSlot);
    // A zero count must stop here, as the width is divided by it below.
    if (strip.isNull() || count == 0) return;
    const QSize size = images.Size(kWantedImageSlot);
    // The images lie side by side, so one cell is the strip's width over the count: a 32 by 16
    // strip of two gives 16 by 16.
    list_->SetImageStrip(strip, QSize(size.width() / count, size.height()));
    model_->SetImages(list_->StripImage(0), list_->StripImage(1));
}

void CContentPage::OnFilesRefresh(int nasIndex) {
    nasIndex_ = nasIndex;
    std::vector<TaskFileRecord> files;
    bool fresh = false;
    std::u16string taskId;
    // Both flags are cleared in the same lock as the copy is taken, so the next reply's flags
    // can never be lost.
    session_.records().tasks().Write([&](TaskState& state) {
        TaskDetails& details = state.details;
        files = details.files;
        fresh = details.fileListFresh;
        taskId = details.taskId;
        details.firstFill = false;
        details.fileListFresh = false;
    });

    // An update in place needs rows of the same task with the same files; anything else is
    // another list.
    const bool rebuild =
        !fresh || model_->rowCount() == 0 || taskId != shownTaskId_ || !model_->Matches(files);
    if (rebuild) {
        if (files.empty()) {
            model_->Clear();
        } else {
            model_->Rebuild(files);
        }
        shownTaskId_ = taskId;
        // A rebuild leaves the rows in the order of the records, so the user's sort has to be
        // applied again.
        model_->Sort(sortColumn_, direction_);
        return;
    }
    const bool wantedChanged = model_->Update(files);
    // Only a changed wanted flag reorders the rows here; new percents or downloaded sizes leave
    // them in place until the next click or rebuild.
    if (wantedChanged && sortColumn_ == kFileWantedColumn) model_->Sort(sortColumn_, direction_);
}

void CContentPage::ClearRows() {
    model_->Clear();
    shownTaskId_.clear();
}

void CContentPage::OnHeaderClicked(int column) {
    if (column < 0 || column >= kFileColumnCount) return;
    // From the starting column of -1, a first click on column 1 gives 1, a second gives -1, and a
    // click on column 2 then gives 1 again.
    direction_ = column == sortColumn_ ? -direction_ : 1;
    // The old arrow goes first, while sortColumn_ still names the column that has it.
    list_->ClearSortArrow(sortColumn_);
    sortColumn_ = column;
    model_->Sort(sortColumn_, direction_);
    list_->SetSortArrow(sortColumn_, direction_ == 1);
}

}  // namespace tandrel
