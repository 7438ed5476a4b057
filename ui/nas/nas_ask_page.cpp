/*
 * Offers three ways to name a NAS and fills a list with those the kernel finds. A kernel event
 * passes through the relay to OnNasAdded, which adds the NAS's rows to rows_, sorts them and calls
 * ShowRows. ShowRows brings the table in line and copies rows_ to shown_, so a table row number is
 * an index into shown_. Every change of choice or selection ends in UpdateNext, which decides
 * whether Next is offered. Next itself only emits proceed(), and the sheet does the page change.
 */
#include "ui/nas/nas_ask_page.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/strings/string_table.h"
#include "ui/nas/nas_event_relay.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/list_ctrl_ext.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextScan = 178;
constexpr int kTextManual = 179;
constexpr int kTextCloudId = 193;
constexpr int kTextAddress = 180;
constexpr int kTextModel = 181;
// The widest texts the address and model columns usually show; the name column takes the rest
// but keeps at least room for a name of this length.
const QString kWidestAddress = QStringLiteral("255.255.255.255");
const QString kWidestModel = QStringLiteral("WWW-0000XXXX");
const QString kShortestName = QStringLiteral("NAS-WWWWWWWW");
constexpr int kNasAdded = 1;

// The kernel widened the key byte by byte; a unit beyond one byte matches no NAS.
std::string NarrowKey(const std::u16string& key) {
    std::string narrow;
    narrow.reserve(key.size());
    for (char16_t unit : key) {
        if (unit > 0xFF) return {};
        narrow.push_back(static_cast<char>(unit));
    }
    return narrow;
}

// Any column other than address and model yields the name.
QString Cell(const NasListRow& row, int column) {
    const std::string& text = column == CNasAskPage::kColumnAddress ? row.address
                              : column == CNasAskPage::kColumnModel ? row.model
                                                                    : row.name;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Static, so a wizard opened later in the same run starts with the column and direction last used.
// The direction is 1 or -1.
int CNasAskPage::sortColumn_ = CNasAskPage::kColumnName;
int CNasAskPage::sortDirection_ = 1;

CNasAskPage::CNasAskPage(CNasKernel* kernel, QWidget* parent)
    : CBasePropPage(parent), kernel_(kernel) {
    auto* layout = new QVBoxLayout(this);
    const int texts[3] = {kTextScan, kTextManual, kTextCloudId};
    for (int choice = 0; choice < 3; ++choice) {
        radios_[choice] = new QRadioButton(UiText(texts[choice]), this);
        // Uses clicked, which setChecked() does not emit, so checking the first button below does
        // not run OnChoice or move the focus.
        connect(radios_[choice], &QRadioButton::clicked, this,
                [this, choice] { OnChoice(choice); });
    }
    layout->addWidget(radios_[kScan]);
    list_ = new CListCtrlExt(this);
    layout->addWidget(list_, 1);
    layout->addWidget(radios_[kManual]);
    layout->addWidget(radios_[kCloudId]);

    list_->SetMultiSelection(false);
    list_->SetFullRowSelect(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    list_->standardModel()->setHorizontalHeaderLabels(
        {UiText(common_text::kName), UiText(kTextAddress), UiText(kTextModel)});
    // Needs the header labels set just before, since their widths enter the calculation.
    FitColumns();
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->SetSortArrow(sortColumn_, sortDirection_ < 0);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CNasAskPage::OnHeaderClicked);
    connect(list_, &QAbstractItemView::clicked, this, &CNasAskPage::UpdateNext);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CNasAskPage::UpdateNext);

    radios_[kScan]->setChecked(true);
    UpdateNext();
    // Once the wizard runs: listen to the kernel and start a fresh search.
    QMetaObject::invokeMethod(this, &CNasAskPage::StartDiscovery, Qt::QueuedConnection);
}

CNasAskPage::~CNasAskPage() {
    if (relay_) relay_->Close();
    // The flag is set only after StartDiscovery has found a kernel, so kernel_ is not null here.
    // The kernel gets back the callback it had before this page.
    if (callbackInstalled_) kernel_->SetNasCallback(std::move(previousCallback_));
}

void CNasAskPage::StartDiscovery() {
    // Without a kernel the list stays empty. A second run would save this page's own callback as
    // the previous one, and the destructor would then put that back.
    if (!kernel_ || callbackInstalled_) return;
    relay_ = NasEventRelay::Make(this, [this](const std::u16string& key) { OnNasAdded(key); });
    previousCallback_ = kernel_->nasCallback();
    // Runs on the dispatcher thread; only a NAS that was added changes the list.
    kernel_->SetNasCallback([relay = relay_](int event, const std::u16string& key) {
        if (event == kNasAdded) relay->Send(key);
    });
    // Set before the search starts, and the callback is in place by then too, so the first NAS
    // found is not missed.
    callbackInstalled_ = true;
    kernel_->Search();
}

void CNasAskPage::OnNasAdded(const std::u16string& key) {
    // One key can yield several rows, and all of them are added.
    const std::vector<NasListRow> found = kernel_->ListRows(NarrowKey(key));
    if (found.empty()) return;
    for (const NasListRow& row : found)
        rows_.insert(rows_.begin(), row);
    SortNasListRows(rows_, sortColumn_, sortDirection_);
    ShowRows();
}

void CNasAskPage::OnHeaderClicked(int column) {
    // A click on the sorted column turns the direction round, 1 to -1 and back; a click on another
    // column starts at 1.
    sortDirection_ = column == sortColumn_ ? -sortDirection_ : 1;
    sortColumn_ = column;
    list_->SetSortArrow(sortColumn_, sortDirection_ < 0);
    SortNasListRows(rows_, sortColumn_, sortDirection_);
    ShowRows();
}

// Rewrites the table in place rather than clearing it, so only cells whose text differs are
// touched. The selected row has to be read from shown_ first, because rows_ is already in its new
// order while the table still shows the old one. If the selected NAS moves from row 0 to row 2,
// the selection is moved to row 2 after the texts are written.
void CNasAskPage::ShowRows() {
    QStandardItemModel* model = list_->standardModel();
    // The selection follows its row.
    std::optional<NasListRow> selected;
    if (std::vector<int> rows = list_->SelectedRows();
        !rows.empty() && rows.front() < static_cast<int>(shown_.size())) {
        selected = shown_[static_cast<size_t>(rows.front())];
    }
    const int count = static_cast<int>(rows_.size());
    // Surplus rows go from the end; the rows left are overwritten below.
    if (model->rowCount() > count) model->removeRows(count, model->rowCount() - count);
    for (int row = 0; row < count; ++row) {
        if (row >= model->rowCount()) {
            QList<QStandardItem*> items;
            for (int column = 0; column < 3; ++column)
                items.append(new QStandardItem(Cell(rows_[static_cast<size_t>(row)], column)));
            model->appendRow(items);
            continue;
        }
        for (int column = 0; column < 3; ++column) {
            QStandardItem* item = model->item(row, column);
            const QString text = Cell(rows_[static_cast<size_t>(row)], column);
            if (item->text() != text) item->setText(text);
        }
    }
    // Must come after the selection was looked up in the old copy and before anything selects a
    // row, as SelectedRow() reads shown_.
    shown_ = rows_;
    if (selected) {
        auto it = std::find(rows_.begin(), rows_.end(), *selected);
        const int row = static_cast<int>(it - rows_.begin());
        // Left alone when the right row is selected already, which spares needless selection
        // signals.
        if (it != rows_.end() && list_->SelectedRows() != std::vector<int>{row}) {
            list_->clearSelection();
            list_->SelectRow(row);
        }
    }
    UpdateNext();
}

void CNasAskPage::OnChoice(int choice) {
    choice_ = choice;
    const bool scan = choice == kScan;
    const bool wasEnabled = list_->isEnabled();
    list_->setEnabled(scan);
    // Takes the focus only when the list was disabled until now, so a repeated click on the scan
    // button leaves it where it is.
    if (scan && !wasEnabled) list_->setFocus();
    UpdateNext();
}

void CNasAskPage::UpdateNext() {
    // Manual and Cloud ID need no row, so Next is on at once; the scan choice needs a selected
    // one.
    const bool ready = choice_ != kScan || list_->selectionModel()->hasSelection();
    SetWizardButtons(ready ? kNext : 0);
}

QString CNasAskPage::SelectedAddress() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows(kColumnAddress);
    return rows.isEmpty() ? QString() : rows.front().data().toString();
}

// Points into shown_, so the result is good only until the next ShowRows. Null when nothing is
// selected.
const NasListRow* CNasAskPage::SelectedRow() const {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty() || rows.front() < 0 || rows.front() >= static_cast<int>(shown_.size())) {
        return nullptr;
    }
    return &shown_[static_cast<size_t>(rows.front())];
}

void CNasAskPage::OnPageActivated() {
    UpdateNext();
}

bool CNasAskPage::OnWizardNext() {
    // For the other choices a row still selected in the disabled list is ignored: they send an
    // empty address, port 0 and no HTTPS, and the sheet then falls back to its first port.
    const NasListRow* row = choice_ == kScan ? SelectedRow() : nullptr;
    emit proceed(choice_, row ? SelectedAddress() : QString(), row ? row->webPort : 0,
                 row && row->webHttps);
    // The sheet has moved to the page of the choice.
    return false;
}

// The larger of what the cells and the header title need. If the widest text takes 100 pixels and
// an average character 7, the cells need 114; a title of 60 with a 16-pixel arrow and margins of 4
// needs 92, so the column gets 114.
int CNasAskPage::ColumnWidthFor(int column, const QString& widest) const {
    const QFontMetrics cells = list_->fontMetrics();
    const QFontMetrics header = list_->horizontalHeader()->fontMetrics();
    const QString title = list_->standardModel()->headerData(column, Qt::Horizontal).toString();
    // Cell margins, and the header's room for the sort arrow.
    return std::max(cells.horizontalAdvance(widest) + 2 * cells.averageCharWidth(),
                    header.horizontalAdvance(title) +
                        list_->style()->pixelMetric(QStyle::PM_HeaderMarkSize) +
                        4 * list_->style()->pixelMetric(QStyle::PM_HeaderMargin));
}

void CNasAskPage::FitColumns() {
    // Only used for the minimum width below, since the name column stretches and gets no fixed
    // width.
    const int name = ColumnWidthFor(kColumnName, kShortestName);
    const int address = ColumnWidthFor(kColumnAddress, kWidestAddress);
    const int model = ColumnWidthFor(kColumnModel, kWidestModel);
    list_->setColumnWidth(kColumnAddress, address);
    list_->setColumnWidth(kColumnModel, model);
    // The name column takes what the other two leave, so no column is cut at the right edge.
    list_->horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    // The wizard opens wide enough for all three columns whole, a scroll bar included.
    list_->setMinimumWidth(name + address + model + 2 * list_->frameWidth() +
                           list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
}

void CNasAskPage::changeEvent(QEvent* event) {
    // The base class handles the event first; the widths are then measured again, because they
    // depend on the font.
    CBasePropPage::changeEvent(event);
    // The sheet sets its font on the pages before it runs.
    if (event->type() == QEvent::FontChange) FitColumns();
}

}  // namespace tandrel
