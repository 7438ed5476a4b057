/*
 * Lets the user choose the files, and for a new torrent the folder and queue position, then turns
 * the choice into a request body. The constructor builds the controls first, then fills them from
 * the item, and only then listens for changed ticks. The file model holds the ticks; the size line
 * and the body are both derived from it. On OK the body is composed and stored, and for a new
 * torrent it is also sent, the dialog closing only after success. The item is held by reference
 * and read again on OK, so it must outlive the dialog.
 */
#include "ui/adding/task_content_ask_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/bodies/add_bodies.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"
#include "core/values/value_format.h"
#include "ui/adding/content_file_model.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextGeneral = 123;
constexpr int kTextTopOfQueue = 166;
constexpr int kTextName = 238;
constexpr int kTextSize = 239;
constexpr int kTextSelectAll = 1340;
constexpr int kTextDeselectAll = 1341;
constexpr int kTextTorrentFolder = 9603;

constexpr int kNameColumnPixels = 310;
// The dialog's size in dialog units.
constexpr int kWidthUnits = 292;
constexpr int kHeightUnits = 262;

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The torrent name, else the torrent reference, else (a task being edited) the task name.
const std::u16string& ShownName(const UploadItem& item, bool existingTask) {
    if (!item.torrent.name.empty()) return item.torrent.name;
    // A new torrent stops here even when its reference is empty and then shows no name. Only an
    // existing task falls through to its task name.
    if (!item.torrent.torrent.empty() || !existingTask) return item.torrent.torrent;
    return item.taskName;
}

}  // namespace

CTaskContentAskDlg::CTaskContentAskDlg(QWidget* owner, NasSession& session, UploadItem& item,
                                       bool existingTask, const std::u16string& defaultFolder)
    : CBaseDlg(owner),
      session_(session),
      scope_(new RequestScope(session, this)),
      item_(item),
      existingTask_(existingTask),
      model_(new ContentFileModel(this)) {
    setWindowTitle(UiText(existingTask ? common_text::kEditTask : common_text::kAddTask));
    // Creates the widgets the lines below write to, and attaches the model, which therefore has to
    // exist already.
    BuildControls();

    folder_->setText(
        Q(item.torrent.downloadFolder.empty() ? defaultFolder : item.torrent.downloadFolder));
    const QString name = Q(ShownName(item, existingTask));
    nameValue_->setText(name);
    nameValue_->setToolTip(name);
    // The change signal is not connected yet, so filling the model does not touch the size line.
    // Both branches below set its first text themselves.
    model_->Fill(item.torrent.files, existingTask);
    if (existingTask) {
        // These settings are fixed for an existing task. The folder shown still goes into its
        // body.
        folder_->setEnabled(false);
        browse_->setEnabled(false);
        topOfQueue_->setEnabled(false);
        ShowCheckedTotal();
    } else {
        // The total from the NAS stands here until the ticks first change the checked size; from
        // then on the line shows the sum of the ticked files.
        sizeValue_->setText(Q(item.torrent.totalSize));
    }
    connect(model_, &ContentFileModel::checkedBytesChanged, this,
            &CTaskContentAskDlg::ShowCheckedTotal);
    resize(DluToPixelsX(font(), kWidthUnits), DluToPixelsY(font(), kHeightUnits));
}

void CTaskContentAskDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    auto* general = new QGroupBox(UiText(kTextGeneral), this);
    auto* generalLayout = new QGridLayout(general);
    folder_ = new QLineEdit(general);
    // The path can be changed only through the chooser, so the field holds either its starting
    // value or a folder picked from the tree.
    folder_->setReadOnly(true);
    browse_ = new QPushButton(UiText(common_text::kBrowse), general);
    topOfQueue_ = new QCheckBox(UiText(kTextTopOfQueue), general);
    // The folder is this torrent's (the NAS's default only until it is changed), for a task
    // being edited its own.
    folderLabel_ = new QLabel(UiText(kTextTorrentFolder), general);
    generalLayout->addWidget(folderLabel_, 0, 0, 1, 2);
    generalLayout->addWidget(folder_, 1, 0);
    generalLayout->addWidget(browse_, 1, 1);
    generalLayout->addWidget(topOfQueue_, 2, 0, 1, 2);
    layout->addWidget(general);

    auto* files = new QGroupBox(UiText(common_text::kFiles), this);
    auto* filesLayout = new QGridLayout(files);
    nameValue_ = new QLabel(files);
    // A long name is cut at the dialog's edge; its tool tip shows it whole.
    nameValue_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sizeValue_ = new QLabel(files);
    selectAll_ = new QPushButton(UiText(kTextSelectAll), files);
    deselectAll_ = new QPushButton(UiText(kTextDeselectAll), files);
    filesLayout->addWidget(new QLabel(UiText(kTextName), files), 0, 0);
    filesLayout->addWidget(nameValue_, 0, 1, 1, 3);
    filesLayout->addWidget(new QLabel(UiText(kTextSize), files), 1, 0);
    filesLayout->addWidget(sizeValue_, 1, 1);
    filesLayout->addWidget(selectAll_, 1, 2);
    filesLayout->addWidget(deselectAll_, 1, 3);
    filesLayout->setColumnStretch(1, 1);

    list_ = new CListCtrlExt(files);
    list_->setObjectName(QStringLiteral("contentList"));
    // The model goes in before the column width is set, as the columns come from it.
    list_->setModel(model_);
    list_->SetCheckBoxMode(true);
    list_->horizontalHeader()->setSectionsMovable(false);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(ContentFileModel::kNameColumn, kNameColumnPixels);
    // Every row is one line high: the view need not measure thousands of rows.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    filesLayout->addWidget(list_, 2, 0, 1, 4);
    filesLayout->setRowStretch(2, 1);
    layout->addWidget(files, 1);

    ok_ = AddOkCancelRow(layout);

    connect(browse_, &QPushButton::clicked, this, &CTaskContentAskDlg::ChooseFolder);
    connect(selectAll_, &QPushButton::clicked, this, [this] { model_->SetAllChecked(true); });
    connect(deselectAll_, &QPushButton::clicked, this, [this] { model_->SetAllChecked(false); });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CTaskContentAskDlg::SortBy);
}

QString CTaskContentAskDlg::folder() const {
    return folder_->text();
}

// Clicks on other columns are ignored. Starting from no sorted column, clicks on name, name, size
// give the directions 1, -1, 1.
void CTaskContentAskDlg::SortBy(int column) {
    if (column != ContentFileModel::kNameColumn && column != ContentFileModel::kSizeColumn) return;
    // Compares with the previous column, so it has to run before sortColumn_ is overwritten; the
    // same holds for clearing the old arrow.
    direction_ = column == sortColumn_ ? -direction_ : 1;
    list_->ClearSortArrow(sortColumn_);
    sortColumn_ = column;
    model_->Sort(sortColumn_, direction_);
    // The arrow points the way the rows run: up for A to Z, down for the largest size first.
    const bool ascending = (column == ContentFileModel::kNameColumn) == (direction_ == 1);
    list_->SetSortArrow(sortColumn_, !ascending);
}

void CTaskContentAskDlg::ShowCheckedTotal() {
    sizeValue_->setText(Q(FormatBytes(model_->checkedBytes())));
}

void CTaskContentAskDlg::ChooseFolder() {
    QString path;
    // Cancelling the chooser leaves the folder as it was.
    if (ChooseNasFolder(session_, this, &path)) folder_->setText(path);
}

// Reads the controls and the model afresh on each call and changes nothing, so it can be called
// before OK too.
std::u16string CTaskContentAskDlg::ComposeBody() const {
    const std::u16string unwanted = FileIndexList(model_->FileIndexes(false));
    const std::u16string folder = folder_->text().toStdU16String();
    if (existingTask_) {
        // An existing task is sent both lists, so that a file can be switched back on as well as
        // off. With files 0, 1 and 2 and only 1 unticked, the first list names 1 and the second 0
        // and 2.
        return TorrentSetBody(item_.taskId, folder, unwanted,
                              FileIndexList(model_->FileIndexes(true)));
    }
    // A new torrent names only its unwanted files, and is identified by its torrent reference as
    // there is no task id yet.
    return TorrentAddBody(folder, topOfQueue_->isChecked(), item_.torrent.torrent, unwanted);
}

void CTaskContentAskDlg::accept() {
    // Stored before the request, which sends this same text. After a failed attempt the next OK
    // composes it again from the current choices.
    acceptedBody_ = ComposeBody();
    // An existing task's body is sent by the caller, with torrent-set.
    if (!existingTask_) {
        const ScopedRun added =
            scope_->Run(RequestKind::TorrentAdd, args::Text{acceptedBody_}, nullptr, true);
        // Tested right after the request: when the scope reports gone, no member is touched any
        // more. Any other failure also skips the base accept(), so the user's choices stay on
        // screen.
        if (added.gone || !added) return;
    }
    CBaseDlg::accept();
}

}  // namespace tandrel
