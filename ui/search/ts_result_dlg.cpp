/*
 * Shows the results of one search in a table, with a filter field, a category list and actions on
 * the selected rows. Rows are handed in through AppendResults, and keyword_ names the search they
 * belong to. The pane doesn't fetch results itself: a new filter or category is stored,
 * filterChanged_ is set and fetchNow is emitted, in that order, so the receiver reads the new
 * values. Sorting by a header click waits until SetFinished reports the search complete. Where a
 * request may outlast the pane, a Life taken beforehand is tested before members are used again.
 */
#include "ui/search/ts_result_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "api/families/pref_records.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_job.h"
#include "ui/adding/content_dialog_asker.h"
#include "ui/adding/upload_flow.h"
#include "ui/app/open_link.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/open_preferences.h"
#include "ui/search/search_result_model.h"
#include "ui/search/search_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/elided_tips.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Widest texts the short columns show, besides the words in the user's language.
constexpr const char* kSizeSample = "999.99 MB";
constexpr const char* kCountSample = "99999";
// Caps of the columns that fit their rows' texts, in average characters.
constexpr int kCategoryChars = 16;
constexpr int kAgeChars = 14;
constexpr int kSiteChars = 22;
// The title takes the rest, never less than this.
constexpr int kNameChars = 20;
constexpr int kNameMaxChars = 100;

// The category list fills itself when it is opened, not before.
class CategoryCombo : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    // The callback runs before the base class opens the popup, so the list appears with its names
    // already filled in.
    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

}  // namespace

CTSResultDlg::CTSResultDlg(NasSession& session, int nasIndex, QWidget* parent)
    : CBasePane(parent),
      session_(session),
      nasIndex_(nasIndex),
      scope_(new RequestScope(session, this)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    filter_ = new QLineEdit(this);
    // A clear button of its own: Qt's gives no tool tip to say what its cross does.
    auto* clear = filter_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                     QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearFilter"));
    clear->setToolTip(UiText(search_text::kClear));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, filter_, &QLineEdit::clear);
    connect(filter_, &QLineEdit::textChanged, clear,
            [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    filter_->setPlaceholderText(UiText(search_text::kFilterResults));
    auto* combo = new CategoryCombo(this);
    combo->beforePopup = [this] { LoadCategories(); };
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    categories_ = combo;
    // Entry 0 stands for no category. Each refill of the list puts it first again, because
    // OnCategoryChosen and SelectCategory go by that position.
    categories_->addItem(UiText(search_text::kAllCategories));
    top->addWidget(filter_, 1);
    top->addWidget(categories_);
    layout->addLayout(top);

    model_ = new SearchResultModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->setShowGrid(false);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->horizontalHeader()->setSectionsClickable(true);
    // The short columns fit what they show; the title takes the width left, and a text still
    // cut shows whole in its tool tip.
    auto* columns = new CColumnFit(view_, view_->horizontalHeader());
    columns->SetSamples(SearchResultModel::kSize, {QLatin1String(kSizeSample)});
    for (int count : {SearchResultModel::kSeeds, SearchResultModel::kPeers})
        columns->SetSamples(count, {QLatin1String(kCountSample), UiText(search_text::kUnknown)});
    columns->MeasureRows(SearchResultModel::kCategory, kCategoryChars);
    columns->MeasureRows(SearchResultModel::kAge, kAgeChars);
    columns->MeasureRows(SearchResultModel::kSite, kSiteChars);
    // The title is given the spare width with a lower limit of 20 characters, and is also measured
    // by its rows with a cap of 100.
    columns->SetStretch(SearchResultModel::kName, 1, kNameChars);
    columns->MeasureRows(SearchResultModel::kName, kNameMaxChars);
    ShowElidedTextTips(view_);
    layout->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    download_ = new QPushButton(UiText(search_text::kDownloadAction), this);
    open_ = new QPushButton(UiText(search_text::kOpen), this);
    preferences_ = new QPushButton(UiText(search_text::kPreferences), this);
    buttons->addStretch(1);
    for (QPushButton* button : {download_, open_, preferences_}) {
        // In a dialog, Qt lets Enter press an auto-default button; these must be pressed on
        // purpose.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    filterTimer_.setInterval(kFilterTickMs);
    connect(&filterTimer_, &QTimer::timeout, this, &CTSResultDlg::OnFilterTick);
    connect(filter_, &QLineEdit::textChanged, this, &CTSResultDlg::OnFilterEdited);
    // activated is sent for a choice by the user, not for setCurrentIndex, so selecting an entry
    // from code doesn't ask for a fetch.
    connect(categories_, &QComboBox::activated, this, &CTSResultDlg::OnCategoryChosen);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CTSResultDlg::SortBy);
    // The selection model is created by setModel, so this connection has to come after it; another
    // setModel call would leave it tied to the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CTSResultDlg::UpdateButtons);
    // A model reset empties the selection without a selectionChanged signal, so the buttons would
    // stay enabled over an empty table without this connection.
    connect(model_, &QAbstractItemModel::modelReset, this, &CTSResultDlg::UpdateButtons);
    connect(view_, &QTableView::doubleClicked, this, [this] { DownloadSelected(); });
    connect(view_, &QWidget::customContextMenuRequested, this, &CTSResultDlg::ShowContextMenu);
    connect(download_, &QPushButton::clicked, this, &CTSResultDlg::DownloadSelected);
    connect(open_, &QPushButton::clicked, this, &CTSResultDlg::OpenSelected);
    connect(preferences_, &QPushButton::clicked, this, &CTSResultDlg::OpenPreferences);
    UpdateButtons();
}

// Also forgets which search is shown, so a caller that goes on to fill the list must name it again
// with SetShownKeyword or ShowEntry. The filter, the category and the chosen sort column are kept.
void CTSResultDlg::ClearResults() {
    model_->Clear();
    keyword_.clear();
    finished_ = false;
    view_->horizontalHeader()->setSortIndicatorShown(false);
}

void CTSResultDlg::AppendResults(std::vector<SearchResultRecord> results) {
    model_->Append(std::move(results));
}

void CTSResultDlg::ShowEntry(const std::u16string& keyword, const std::u16string& rawFilter,
                             const std::u16string& category) {
    keyword_ = keyword;
    rawFilter_ = rawFilter;
    {
        const QSignalBlocker block(filter_);
        filter_->setText(QString::fromStdU16String(rawFilter_));
    }
    // An edit still waiting for its tick was typed for the search shown before; left pending, it
    // would be applied to this one.
    filterTimer_.stop();
    filterEdited_ = false;
    category_ = category;
    // Comes after keyword_ and category_ are set, since it compares the first with the list's
    // owner and looks up the second.
    SelectCategory();
}

void CTSResultDlg::ClearFilterAndCategory() {
    {
        const QSignalBlocker block(filter_);
        filter_->clear();
    }
    filterTimer_.stop();
    filterEdited_ = false;
    rawFilter_.clear();
    category_.clear();
    SelectCategory();
}

void CTSResultDlg::SetFinished(bool finished) {
    finished_ = finished;
    // Batches are appended in the order they arrive, so a sort column chosen earlier is applied
    // again once the list is complete. A negative column means none was chosen.
    if (finished && sortColumn_ >= 0) model_->Sort(sortColumn_, sortDirection_);
}

void CTSResultDlg::OnFilterEdited() {
    // Applied on the second quiet tick, so a burst of typing makes one fetch.
    filterEdited_ = true;
    quietTicks_ = 0;
    if (!filterTimer_.isActive()) filterTimer_.start();
}

void CTSResultDlg::OnFilterTick() {
    // Edits reset the count but don't restart the timer, so the first tick may come right after
    // the last key. Waiting for the second gives between one and two intervals of quiet.
    if (!filterEdited_ || ++quietTicks_ < 2) return;
    filterEdited_ = false;
    filterTimer_.stop();
    ApplyFilter(filter_->text());
}

void CTSResultDlg::ApplyFilter(const QString& text) {
    const std::u16string raw = text.toStdU16String();
    // Text typed and then taken back within the quiet time ends up equal to the filter in use and
    // makes no fetch.
    if (raw == rawFilter_) return;
    rawFilter_ = raw;
    // Set before the signal: a directly connected slot runs inside the emit, and it reads the flag
    // and the filter there.
    filterChanged_ = true;
    emit fetchNow();
    filter_->setFocus();
}

void CTSResultDlg::LoadCategories() {
    // categoriesOf_ names the search whose full category list the combo holds, so opening the
    // popup again for the same search costs nothing.
    if (keyword_.empty() || categoriesOf_ == keyword_) return;
    const auto loaded = [this] {
        return session_.records().search().Read([this](const SearchState& state) {
            const SearchEntry* entry = state.Find(keyword_);
            return entry != nullptr && entry->categoriesLoaded;
        });
    };
    // The records may hold the categories from an earlier read, for example after switching to
    // another search and back; only otherwise is the NAS asked.
    if (!loaded()) {
        const RequestScope::Life alive = scope_->life();
        const bool read =
            scope_->Run(RequestKind::SearchCategory, args::Search{keyword_}, nullptr, true);
        // On a failed read the combo keeps its present entries and categoriesOf_ stays unset for
        // this search, so the next opening tries again.
        if (!alive || !read) return;
    }
    const std::vector<std::u16string> names =
        session_.records().search().Read([this](const SearchState& state) {
            const SearchEntry* entry = state.Find(keyword_);
            return entry ? entry->categories : std::vector<std::u16string>();
        });
    const QSignalBlocker block(categories_);
    categories_->clear();
    categories_->addItem(UiText(search_text::kAllCategories));
    for (const std::u16string& name : names)
        categories_->addItem(QString::fromStdU16String(name));
    // Must be set before SelectCategory, which would otherwise take the names for another search's
    // and throw them away.
    categoriesOf_ = keyword_;
    SelectCategory();
}

void CTSResultDlg::SelectCategory() {
    const QSignalBlocker block(categories_);
    if (categoriesOf_ != keyword_) {
        // Another search's names: until the list is opened it holds only what is chosen.
        categories_->clear();
        categories_->addItem(UiText(search_text::kAllCategories));
        if (!category_.empty()) categories_->addItem(QString::fromStdU16String(category_));
        categoriesOf_.clear();
    }
    // No category is entry 0. A name is matched whole and with its case; findText gives -1 when it
    // isn't listed, and max(-1, 0) falls back to entry 0.
    const int found = category_.empty()
                          ? 0
                          : categories_->findText(QString::fromStdU16String(category_),
                                                  Qt::MatchFixedString | Qt::MatchCaseSensitive);
    categories_->setCurrentIndex(std::max(found, 0));
}

void CTSResultDlg::OnCategoryChosen(int index) {
    const std::u16string chosen =
        index <= 0 ? std::u16string() : categories_->itemText(index).toStdU16String();
    // Choosing the current entry again makes no fetch.
    if (chosen == category_) return;
    category_ = chosen;
    filterChanged_ = true;
    emit fetchNow();
}

void CTSResultDlg::SortBy(int column) {
    // Rows can still arrive while the search runs, so a click then changes neither the order nor
    // the stored column.
    if (!finished_) {
        view_->horizontalHeader()->setSortIndicatorShown(sortColumn_ >= 0);
        return;
    }
    // A click on a new column starts at 1 and further clicks on it flip the sign: column 2 twice
    // gives 1 then -1, and column 3 after that gives 1 again.
    sortDirection_ = column == sortColumn_ ? -sortDirection_ : 1;
    sortColumn_ = column;
    model_->Sort(sortColumn_, sortDirection_);
    QHeaderView* header = view_->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sortColumn_,
                             sortDirection_ > 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::vector<int> CTSResultDlg::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows promises no particular order; sorting makes downloads and links follow the
    // table from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CTSResultDlg::UpdateButtons() {
    const bool any = view_->selectionModel()->hasSelection();
    download_->setEnabled(any);
    open_->setEnabled(any);
}

void CTSResultDlg::DownloadSelected() {
    // The addresses are copied out before the request runs, because the model's rows can change
    // while it waits. Rows without a torrent address are skipped, and nothing is asked of the NAS
    // if none is left.
    std::vector<std::u16string> torrents;
    for (int row : SelectedRows()) {
        const std::u16string& url = model_->result(row).torrent;
        if (!url.empty()) torrents.push_back(url);
    }
    if (torrents.empty()) return;
    const RequestScope::Life alive = scope_->life();
    PreferencesRecord prefs;
    // The preferences are read first because the upload job needs their default folder.
    const RunResult read = scope_->Run(RequestKind::GetPref, {}, &prefs, true);
    // The Life is tested before session_ is touched further down. A cancelled read ends without a
    // message.
    if (!alive || read.cancelled) return;
    if (!read) {
        // A lost connection was said already; only a refusal is this pane's to tell.
        if (!session_.IsConnected()) return;
        if (COrnellApp* app = COrnellApp::instance()) {
            app->ShowMessage(search_text::kCannotDownload, UiText(search_text::kCannotDownload),
                             AppMessage::Icon::kError, QString(), this);
        }
        return;
    }
    // Asked on the UI thread only: gone once the pane or its page is on the way out.
    UploadJob job(
        [alive, session = &session_]() -> NasSession* {
            // alive is tested first, so the session pointer isn't followed once the pane has gone;
            // the job then gets null.
            return alive && !session->closing() ? session : nullptr;
        },
        prefs.prefs.defaultFolder);
    job.SetItems(std::move(torrents));
    ContentDialogAsker asker(this, session_);
    RunUploadJob(this, job, &asker);
}

void CTSResultDlg::OpenSelected() {
    const RequestScope::Life alive = scope_->life();
    for (int row : SelectedRows()) {
        // Tested in each round before model_ is read, in case the pane went while the previous
        // link was being opened.
        if (!alive) return;
        const std::u16string& link = model_->result(row).link;
        if (!link.empty()) OpenWebLink(QString::fromStdU16String(link), this);
    }
}

void CTSResultDlg::OpenPreferences() {
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    tandrel::OpenPreferences(this, session_, nasIndex_);
}

void CTSResultDlg::ShowContextMenu(const QPoint& pos) {
    // The menu's actions work on the whole selection, not just the row under the pointer, so
    // without a selection there is no menu.
    if (!view_->selectionModel()->hasSelection()) return;
    QMenu menu(this);
    connect(menu.addAction(UiText(search_text::kDownloadAction)), &QAction::triggered, this,
            &CTSResultDlg::DownloadSelected);
    connect(menu.addAction(UiText(search_text::kOpen)), &QAction::triggered, this,
            &CTSResultDlg::OpenSelected);
    menu.exec(view_->viewport()->mapToGlobal(pos));
}

}  // namespace tandrel
