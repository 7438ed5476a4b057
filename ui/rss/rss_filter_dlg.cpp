#include "ui/rss/rss_filter_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "api/bodies/rss_bodies.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/rss/rss_filter_create_dlg.h"
#include "ui/rss/rss_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/elided_tips.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kNameRole = Qt::UserRole + 1;  // the row's name before an edit
constexpr int kNameChars = 10;
constexpr int kLastCheckChars = 22;

// The record as rss-filter-edit sends it: the texts as the panel last took them.
RssFilterRecord EditedRecord(const RssFilterEntry& entry) {
    // Works on a copy, so the entry keeps the received texts that SaveFilterPanel compares
    // against. The other fields need no merging, because SaveFilterPanel writes them straight into
    // the record.
    RssFilterRecord record = entry.record;
    record.include = entry.editedInclude;
    record.exclude = entry.editedExclude;
    record.downloadFolder = entry.editedFolder;
    return record;
}

}  // namespace

CRSSFilterDlg::CRSSFilterDlg(NasSession& session, const QString& defaultFolder, QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      defaultFolder_(defaultFolder),
      scope_(new RequestScope(session, this)) {
    setWindowTitle(UiText(rss_text::kFilterCaption));
    create_ = new QPushButton(UiText(rss_text::kCreate), this);
    remove_ = new QPushButton(UiText(rss_text::kRemoveMenu), this);
    list_ = new QTableWidget(0, 2, this);
    list_->setHorizontalHeaderLabels({UiText(rss_text::kName), UiText(rss_text::kLastCheck)});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    // The time of the last check fits itself; names take the rest and show whole in their
    // tool tips.
    auto* columns = new CColumnFit(list_, list_->horizontalHeader());
    columns->MeasureRows(1, kLastCheckChars);
    columns->SetStretch(0, 1, kNameChars);
    ShowElidedTextTips(list_);
    panel_ = new CRssFilterPanel(session_, defaultFolder_, this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addLayout(buttons);
    left->addWidget(list_, 1);
    auto* body = new QHBoxLayout;
    // The filter's fields need more room than the list of names.
    body->addLayout(left, 2);
    body->addWidget(panel_, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    ok_ = AddOkCancelRow(layout);

    connect(create_, &QPushButton::clicked, this, &CRSSFilterDlg::CreateFilter);
    connect(remove_, &QPushButton::clicked, this, &CRSSFilterDlg::RemoveFilter);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CRSSFilterDlg::OnChooseFilter);
    connect(list_, &QTableWidget::itemChanged, this, &CRSSFilterDlg::OnItemChanged);

    panel_->FillFeeds();
    panel_->Clear();
    panel_->SetPanelEnabled(false);
    resize(DluToPixelsX(font(), 387), DluToPixelsY(font(), 226));
}

bool CRSSFilterDlg::ReadFilters() {
    RssFilterList list;
    const RequestScope::Life alive = scope_->life();
    if (!scope_->Run(RequestKind::RssFilterList, {}, &list, true) || !alive) return false;
    panel_->FillFeeds();
    for (RssFilterRecord& record : list.filters) {
        RssFilterEntry entry;
        entry.record = std::move(record);
        entries_.push_back(entry);
        AddRow(entries_.back());
    }
    if (!entries_.empty()) SelectRow(0);
    return true;
}

// Expects the entry to be the last one in entries_ already, so that the new row gets the same
// index.
void CRSSFilterDlg::AddRow(const RssFilterEntry& entry) {
    filling_ = true;
    const int row = list_->rowCount();
    list_->insertRow(row);
    auto* name = new QTableWidgetItem(QString::fromStdU16String(entry.record.name));
    name->setData(kNameRole, name->text());
    auto* check = new QTableWidgetItem(QString::fromStdU16String(entry.record.lastCheck));
    check->setFlags(check->flags() & ~Qt::ItemIsEditable);
    list_->setItem(row, 0, name);
    list_->setItem(row, 1, check);
    filling_ = false;
}

std::u16string CRSSFilterDlg::RowName(int row) const {
    return list_->item(row, 0)->text().toStdU16String();
}

void CRSSFilterDlg::OnItemChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != 0) return;
    // Both branches below change the item and fire itemChanged again; filling_ stops that second
    // round. Renaming "Movies" to "Films" stores "Films" as the fallback, so clearing the cell
    // later brings "Films" back. The record itself gets the new name when the panel is next saved.
    filling_ = true;
    // An edit that ends empty keeps the name the row had.
    if (item->text().isEmpty())
        item->setText(item->data(kNameRole).toString());
    else
        item->setData(kNameRole, item->text());
    filling_ = false;
}

void CRSSFilterDlg::OnChooseFilter() {
    if (filling_) return;
    // Has to come before currentRow_ changes, while the panel still shows the old row's fields.
    if (currentRow_ != -1)
        panel_->SaveFilterPanel(entries_[static_cast<size_t>(currentRow_)], RowName(currentRow_));
    const QList<QTableWidgetItem*> selected = list_->selectedItems();
    const int row = selected.isEmpty() ? -1 : selected.front()->row();
    // SelectRow can lead here twice, through the selection signal and through its direct call; the
    // second pass ends here, having only saved the panel.
    if (row == currentRow_) return;
    currentRow_ = row;
    if (row >= 0 && row < static_cast<int>(entries_.size())) {
        panel_->ShowFilter(entries_[static_cast<size_t>(row)]);
        panel_->SetPanelEnabled(true);
    } else {
        panel_->SetPanelEnabled(false);
    }
}

void CRSSFilterDlg::SelectRow(int row) {
    list_->selectRow(row);
    list_->setCurrentCell(row, 0);
    OnChooseFilter();
    list_->setFocus();
}

void CRSSFilterDlg::CreateFilter() {
    CRssFilterCreateDlg ask(this);
    const RequestScope::Life alive = scope_->life();
    if (ask.exec() != QDialog::Accepted || !alive) return;
    const std::u16string name = ask.name().toStdU16String();
    RssFilterRecord created;
    created.name = name;
    if (!scope_->Run(RequestKind::RssFilterAdd, args::Text{ComposeFilterBody(created)}, nullptr,
                     true) ||
        !alive)
        return;

    // The reply carries no id: the new filter is the one of that name no row has yet.
    std::vector<std::int64_t> known;
    for (int row = 0; row < list_->rowCount(); ++row)
        if (RowName(row) == name) known.push_back(entries_[static_cast<size_t>(row)].record.id);
    RssFilterEntry entry;
    entry.record.id = -1;
    entry.record.name = name;
    RssFilterList fresh;
    if (scope_->Run(RequestKind::RssFilterList, {}, &fresh, true)) {
        for (const RssFilterRecord& filter : fresh.filters) {
            if (filter.name != name ||
                std::find(known.begin(), known.end(), filter.id) != known.end())
                continue;
            entry.record.id = filter.id;
            entry.record.lastCheck = filter.lastCheck;
            break;
        }
    }
    if (!alive) return;
    entries_.push_back(entry);
    AddRow(entries_.back());
    SelectRow(list_->rowCount() - 1);
}

void CRSSFilterDlg::RemoveFilter() {
    const QList<QTableWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int row = selected.front()->row();
    COrnellApp* app = COrnellApp::instance();
    const QString text = QString::fromStdU16String(
        LoadText(rss_text::kAskRemove, list_->item(row, 0)->text().toStdU16String()));
    const RequestScope::Life alive = scope_->life();
    if (!app || !app->Ask(rss_text::kAskRemove, text, AppMessage::Icon::kQuestion,
                          AskButtons::kOkCancel, QApplication::applicationDisplayName(), this))
        return;
    if (!alive) return;
    const std::int64_t id = entries_[static_cast<size_t>(row)].record.id;
    if (id == -1) return;
    if (!scope_->Run(RequestKind::RssFilterDelete, args::FilterId{static_cast<int>(id)}, nullptr,
                     true) ||
        !alive)
        return;
    entries_.erase(entries_.begin() + row);
    panel_->Clear();
    panel_->SetPanelEnabled(false);
    currentRow_ = -1;
    filling_ = true;
    list_->removeRow(row);
    list_->clearSelection();
    filling_ = false;
    list_->setFocus();
}

void CRSSFilterDlg::accept() {
    if (currentRow_ != -1)
        panel_->SaveFilterPanel(entries_[static_cast<size_t>(currentRow_)], RowName(currentRow_));
    const RequestScope::Life alive = scope_->life();
    for (const RssFilterEntry& entry : entries_) {
        if (!entry.modified) continue;
        // Each outcome stands alone: the next filter is sent whatever this one gave.
        scope_->Run(RequestKind::RssFilterEdit, args::Text{ComposeFilterBody(EditedRecord(entry))},
                    nullptr, true);
        if (!alive) return;
    }
    CBaseDlg::accept();
}

}  // namespace tandrel
