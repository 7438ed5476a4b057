/*
 * Runs the wizard's upload job once and shows a table row for each of its results. The first
 * activation queues DoWork, which runs the job behind a modal wait dialog; ShowResults then fills
 * the table and sets the Finish button. The mode flag decides what counts as success and which
 * icons stand for it, so it has to be settled before the work starts. A row's state lives in its
 * name cell, where a click or the space key changes it in manual check. OnWizardFinish carries the
 * ticks back into the job's results by row number.
 */
#include "ui/adding/t_up_result_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "api/upload/upload_job.h"
#include "ui/adding/up_wait_dialog.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextManualCaption = 288;
constexpr int kTextFailed = 289;
constexpr int kTextSucceeded = 290;
constexpr int kTextTorrentName = 291;
constexpr int kTextResult = 292;
constexpr int kTextVolumeFull = 311;
constexpr int kTextReason = 9606;
constexpr int kTextNotATorrent = 9607;
constexpr int kTextAlreadyTask = 9608;
constexpr int kTextRefused = 9609;
constexpr int kTextUnreadable = 9610;
constexpr int kTextNotConnected = 9611;
// The name cell keeps its RowIcon as a number under this role, since the state cannot be read back
// from the drawn icon.
constexpr int kIconRole = Qt::UserRole;
constexpr int kNameColumn = 0;
constexpr int kReasonColumn = 1;

// Empty for kNone: a wait the user gave up needs no explanation.
QString ReasonText(UploadFailure failure) {
    // There is no default case, so a compiler can warn when a new failure has no text; the return
    // below covers values outside the enum.
    switch (failure) {
        case UploadFailure::kNone:
            return {};
        case UploadFailure::kNotATorrent:
            return UiText(kTextNotATorrent);
        case UploadFailure::kUnreadable:
            return UiText(kTextUnreadable);
        case UploadFailure::kAlreadyTask:
            return UiText(kTextAlreadyTask);
        case UploadFailure::kVolumeFull:
            return UiText(kTextVolumeFull);
        case UploadFailure::kRefused:
            return UiText(kTextRefused);
        case UploadFailure::kNotConnected:
            return UiText(kTextNotConnected);
    }
    return {};
}

QIcon Icon(const char* name) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

// The icon label arrives without a parent and is owned by the line from here on. The caller keeps
// its pointer, so the picture can be changed later.
QWidget* LegendLine(QLabel* icon, int textId, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    icon->setParent(line);
    layout->addWidget(icon);
    layout->addWidget(new QLabel(UiText(textId), line), 1);
    return line;
}

}  // namespace

CTUpResultPage::CTUpResultPage(UploadJob& job, QWidget* parent) : CBasePropPage(parent), job_(job) {
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    layout->addWidget(caption_);

    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName(QStringLiteral("resultList"));
    list_->setHorizontalHeaderLabels({UiText(kTextTorrentName), UiText(kTextReason)});
    list_->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionResizeMode(kReasonColumn, QHeaderView::Interactive);
    // Until something failed the name is the only column, as wide as the list.
    list_->setColumnHidden(kReasonColumn, true);
    list_->horizontalHeader()->setSectionsClickable(false);
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setWordWrap(false);
    // Mouse presses arrive at the viewport but key presses at the table itself, so both are
    // watched.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    layout->addWidget(list_, 1);

    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    list_->setIconSize(QSize(side, side));
    doneIcon_ = new QLabel;
    failedIcon_ = new QLabel;
    doneLegend_ = LegendLine(doneIcon_, kTextSucceeded, this);
    failedLegend_ = LegendLine(failedIcon_, kTextFailed, this);
    // Has to come before ApplyMode(), which takes the size of the other legend icon from this
    // pixmap.
    failedIcon_->setPixmap(Icon("upload-failed").pixmap(side, side));
    layout->addWidget(doneLegend_);
    layout->addWidget(failedLegend_);

    ApplyMode();
    // Finish stays disabled until ShowResults() has something to finish with.
    SetWizardButtons(kDisabledFinish);
}

// Rows already in the table keep their icons, and DoWork() reads the flag when it starts, so a
// change of mode belongs before the work.
void CTUpResultPage::SetManualCheck(bool manual) {
    manual_ = manual;
    ApplyMode();
}

void CTUpResultPage::ApplyMode() {
    if (manual_) {
        // The order must follow RowIcon, whose values index this list. Auto add has no entry for
        // kUnticked; ToggleRow() keeps that value out by doing nothing in that mode.
        icons_ = {Icon("upload-failed"), Icon("file-wanted"), Icon("file-unwanted")};
    } else {
        icons_ = {Icon("upload-failed"), Icon("upload-done")};
    }
    caption_->setText(UiText(manual_ ? kTextManualCaption : kTextResult));
    const int side = failedIcon_->pixmap().height();
    doneIcon_->setPixmap(icons_[kDone].pixmap(side, side));
    UpdateLegends();
}

void CTUpResultPage::UpdateLegends() {
    // In manual check a ticked box is a choice, not a result: only failures need a legend, and
    // only once there are any.
    doneLegend_->setVisible(!manual_);
    // Before the work there are no rows, so in manual check this line starts out hidden.
    failedLegend_->setVisible(!manual_ || AnyFailed());
}

bool CTUpResultPage::AnyFailed() const {
    for (int row = 0; row < RowCount(); ++row) {
        if (IconOf(row) == kFailed) return true;
    }
    return false;
}

void CTUpResultPage::OnPageActivated() {
    if (workPosted_) return;
    // Set when the work is queued, not when it ends, so a second activation in between cannot
    // start another upload.
    workPosted_ = true;
    // Queued, so the page is on screen before the progress window covers it.
    QTimer::singleShot(0, this, &CTUpResultPage::DoWork);
}

void CTUpResultPage::DoWork() {
    if (isVisible()) repaint();
    // Auto add gives the user no boxes to tick, so the default is switched off before the job
    // runs.
    if (!manual_) job_.SetCheckContentsDefault(false);
    {
        CUpWaitDialog wait(job_, manual_ ? UploadMode::UploadOnly : UploadMode::UploadAndAdd,
                           window());
        wait.exec();
    }  // the worker is joined here, also when the loop was ended from outside
    // Set before the signal goes out, so its receivers already see the work as done. From then on
    // the sheet no longer passes a changed mode to this page.
    workDone_ = true;
    ShowResults();
    emit workFinished();
}

// Row n shows results()[n]. OnWizardFinish() relies on that order, so the rows must not be sorted,
// filtered or skipped.
void CTUpResultPage::ShowResults() {
    list_->setRowCount(0);
    bool anyUploaded = false;
    bool anyFailed = false;
    for (const UploadItem& item : job_.results()) {
        const int row = list_->rowCount();
        list_->insertRow(row);
        const QString name = QString::fromStdU16String(item.DisplayName());
        auto* nameCell = new QTableWidgetItem(name);
        // A long name is cut at the column's edge; the tool tip has it whole.
        nameCell->setToolTip(name);
        list_->setItem(row, kNameColumn, nameCell);
        // A torrent that was uploaded but not added is a success in manual check, where adding
        // comes later, and a failure in auto add.
        const bool success = manual_ ? item.uploaded : item.added;
        const QString reason = success ? QString() : ReasonText(item.failure);
        auto* reasonCell = new QTableWidgetItem(reason);
        reasonCell->setToolTip(reason);
        list_->setItem(row, kReasonColumn, reasonCell);
        // The name cell must be in the table by now, because SetRowIcon() looks it up there. In
        // manual check an uploaded torrent thus starts out ticked.
        SetRowIcon(row, success ? kDone : kFailed);
        anyUploaded = anyUploaded || item.uploaded;
        anyFailed = anyFailed || !success;
    }
    list_->setColumnHidden(kReasonColumn, !anyFailed);
    if (anyFailed) {
        // As wide as its longest reason, but the names keep more than half of the list; a cut
        // reason shows whole in its tool tip.
        list_->resizeColumnToContents(kReasonColumn);
        // Nine twentieths is 45 percent: in a viewport 600 pixels wide the reasons get at most
        // 270. A viewport without a width gives 0, and the limit is then not applied.
        const int most = list_->viewport()->width() * 9 / 20;
        if (most > 0 && list_->columnWidth(kReasonColumn) > most)
            list_->setColumnWidth(kReasonColumn, most);
    }
    // Comes after the rows are filled, as the failure legend depends on their icons.
    UpdateLegends();
    // Manual check needs at least one uploaded torrent to go on with. Auto add can finish even
    // when every torrent failed, since nothing is left to do.
    SetWizardButtons(manual_ && !anyUploaded ? kDisabledFinish : kFinish);
}

int CTUpResultPage::RowCount() const {
    return list_->rowCount();
}

CTUpResultPage::RowIcon CTUpResultPage::IconOf(int row) const {
    const QTableWidgetItem* item = list_->item(row, kNameColumn);
    // A row that does not exist counts as failed, so ToggleRow() ignores it, including the -1 that
    // stands for no current row.
    return item ? static_cast<RowIcon>(item->data(kIconRole).toInt()) : kFailed;
}

QString CTUpResultPage::ReasonOf(int row) const {
    const QTableWidgetItem* item = list_->item(row, kReasonColumn);
    return item ? item->text() : QString();
}

// Stored state and drawn icon are changed together here, so that they cannot drift apart.
void CTUpResultPage::SetRowIcon(int row, RowIcon icon) {
    QTableWidgetItem* item = list_->item(row, kNameColumn);
    if (!item) return;
    item->setData(kIconRole, static_cast<int>(icon));
    item->setIcon(icons_[static_cast<std::size_t>(icon)]);
}

void CTUpResultPage::ToggleRow(int row) {
    if (!manual_) return;
    const RowIcon icon = IconOf(row);
    if (icon == kFailed) return;
    SetRowIcon(row, icon == kDone ? kUnticked : kDone);
}

QRect CTUpResultPage::IconRect(int row) const {
    const QTableWidgetItem* item = list_->item(row, kNameColumn);
    if (!item) return {};
    const QRect cell = list_->visualItemRect(item);
    const int margin =
        list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    // The area spans the full row height and a margin on both sides of the icon, which makes it
    // easier to hit: a 16 pixel icon with a margin of 3 gives a width of 22.
    return QRect(cell.left(), cell.top(), list_->iconSize().width() + 2 * margin, cell.height());
}

bool CTUpResultPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Below the last row this is -1. Both the press position and IconRect() are in viewport
        // coordinates, so they compare directly.
        const int row = list_->rowAt(press->position().toPoint().y());
        if (press->button() == Qt::LeftButton && row >= 0 &&
            IconRect(row).contains(press->position().toPoint())) {
            // The event is not consumed, so the same press also selects the row as usual.
            ToggleRow(row);
        }
    } else if (watched == list_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // The same from the keyboard.
        ToggleRow(list_->currentRow());
        // Space is consumed in both modes, even when no row changed, so the table does not act on
        // it as well.
        return true;
    }
    return CBasePropPage::eventFilter(watched, event);
}

bool CTUpResultPage::OnWizardFinish() {
    if (!manual_) return true;
    std::vector<UploadItem>& results = job_.results();
    // Both bounds are checked, so a table and a result list of different lengths cannot lead to a
    // read past the end.
    for (int row = 0; row < RowCount() && row < static_cast<int>(results.size()); ++row) {
        UploadItem& item = results[static_cast<std::size_t>(row)];
        // Torrents that failed to upload have no box, and their checkContents stays as it was.
        if (item.uploaded) item.checkContents = IconOf(row) == kDone;
    }
    return true;
}

}  // namespace tandrel
