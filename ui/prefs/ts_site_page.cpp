#include "ui/prefs/ts_site_page.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kNameColumn = 0;
constexpr int kUrlColumn = 1;
constexpr int kVersionColumn = 2;
constexpr int kFixedColumnWidth = 200;

}  // namespace

CTSSitePage::CTSSitePage(PreferencesRecord& record, QWidget* parent) : CPrefPage(record, parent) {
    using namespace prefs_text;
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({UiText(kName), UiText(kUrl), UiText(kVersion)});
    list_->setStyleSheet(
        QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                       "border-bottom: 1px solid #d8d8d8; }"));
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kUrlColumn, QHeaderView::Stretch);
    header->resizeSection(kNameColumn, kFixedColumnWidth);
    header->resizeSection(kVersionColumn, kFixedColumnWidth);
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemChanged, this, &CTSSitePage::OnItemChanged);
}

QTreeWidgetItem* CTSSitePage::RowOf(const std::u16string& name) const {
    const QString wanted = QString::fromStdU16String(name);
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (item->text(kNameColumn) == wanted) return item;
    }
    return nullptr;
}

void CTSSitePage::Fill() {
    const QSignalBlocker quiet(list_);
    for (const SearchSiteRecord& site : record_.sites) {
        // Each site goes on top, so the list shows the NAS's order reversed.
        auto* item = new QTreeWidgetItem;
        item->setText(kNameColumn, QString::fromStdU16String(site.name));
        item->setText(kUrlColumn, QString::fromStdU16String(site.url));
        item->setText(kVersionColumn, QString::fromStdU16String(site.version));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kNameColumn, site.enabled ? Qt::Checked : Qt::Unchecked);
        list_->insertTopLevelItem(0, item);
    }
    // Setting the check boxes counts as a change, as it always has: showing this page is enough
    // for OK to send the preferences.
    emit changed();
}

void CTSSitePage::Save() {
    for (SearchSiteRecord& site : record_.sites) {
        // The row of exactly this name: a site whose name begins another's keeps its own state.
        if (const QTreeWidgetItem* item = RowOf(site.name)) {
            site.enabled = item->checkState(kNameColumn) == Qt::Checked;
        }
    }
}

void CTSSitePage::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (column != kNameColumn) return;
    if (item->checkState(kNameColumn) == Qt::Unchecked && CheckedCount() == 0) {
        // The NAS searches with the checked sites: the last one stays.
        const QSignalBlocker quiet(list_);
        item->setCheckState(kNameColumn, Qt::Checked);
        return;
    }
    ReportChange();
}

int CTSSitePage::CheckedCount() const {
    int count = 0;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        count += list_->topLevelItem(row)->checkState(kNameColumn) == Qt::Checked ? 1 : 0;
    }
    return count;
}

}  // namespace tandrel
