/*
 * Builds the form for one filter and copies values both ways between its fields and an
 * RssFilterEntry. ShowFilter loads an entry into the widgets; SaveFilterPanel reads them back and
 * raises the entry's modified flag where something differs. Folder, include and exclude texts go
 * into the entry's edited strings, so the record keeps the earlier ones to compare with. FillFeeds
 * has to run before ShowFilter, which finds the filter's feed by its id in the filled list. The
 * quality list and qualityNames_ share one index, so neither may be reordered alone.
 */
#include "ui/rss/rss_filter_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <algorithm>

#include "api/bodies/rss_bodies.h"
#include "api/session/nas_session.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/rss/rss_texts.h"
#include "ui/toolkit/edit_list_ctrl.h"
#include "ui/toolkit/lst_edit.h"
#include "ui/toolkit/multi_check_combo.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// The width of the "Save file(s) in" field, in average characters.
constexpr int kFolderChars = 26;

// The leading decimal digits of a cell; 0 without any.
std::int64_t LeadingNumber(const QString& text) {
    // The limit is tested before a digit is added, so the largest result is 1000000009, far inside
    // 64 bits. "12a" gives 12, while "-5" and an empty text give 0.
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9' || value > 100000000) break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Raises `modified` on a difference but never lowers it, so one flag can gather the result of many
// calls in a row.
template <class T>
void Take(T& field, const T& value, bool& modified) {
    if (field != value) modified = true;
    field = value;
}

}  // namespace

CRssFilterPanel::CRssFilterPanel(NasSession& session, const QString& defaultFolder, QWidget* parent)
    : QWidget(parent),
      session_(session),
      defaultFolder_(defaultFolder),
      qualityNames_(QualityListOrder()) {
    feeds_ = new QComboBox(this);
    include_ = new QLineEdit(this);
    exclude_ = new QLineEdit(this);
    quality_ = new CCMBExt(this);
    // Added in the order of qualityNames_, because SaveFilterPanel turns a row's index straight
    // into a name from that vector.
    for (const std::u16string& name : qualityNames_)
        quality_->AddCheckItem(QString::fromStdU16String(name));

    tvSeries_ = new QCheckBox(UiText(rss_text::kTvSeries), this);
    tvTable_ = new CEditListCtrl(this);
    tvTable_->setShowGrid(true);
    tvTable_->verticalHeader()->hide();
    QStandardItemModel* tv = tvTable_->standardModel();
    tv->setColumnCount(3);
    tv->setRowCount(2);
    tv->setHeaderData(0, Qt::Horizontal, QString());
    tv->setHeaderData(1, Qt::Horizontal, UiText(rss_text::kSeason));
    tv->setHeaderData(2, Qt::Horizontal, UiText(rss_text::kEpisode));
    // All six cells get an item here, since TvCell and SetTvCell dereference item(row, column)
    // without a null check.
    tv->setItem(0, 0, new QStandardItem(UiText(rss_text::kRangeStart)));
    tv->setItem(1, 0, new QStandardItem(UiText(rss_text::kEnd)));
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < 3; ++column)
            tv->setItem(row, column, new QStandardItem(QStringLiteral("1")));
    tvTable_->SetColumnEditable(1, true);
    tvTable_->SetColumnEditable(2, true);
    tvTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Tall enough for the header and both rows, with 4 pixels to spare.
    tvTable_->setFixedHeight(tvTable_->horizontalHeader()->sizeHint().height() +
                             2 * tvTable_->verticalHeader()->defaultSectionSize() + 4);
    // Matches the box, which starts unchecked: toggled is emitted only on a change, so the
    // connection below would not set this first state.
    tvTable_->setEnabled(false);
    connect(tvSeries_, &QCheckBox::toggled, tvTable_, &QWidget::setEnabled);

    intervalOn_ = new QCheckBox(UiText(rss_text::kCheckEvery), this);
    intervals_ = new QComboBox(this);
    for (int i = 0; i < rss_text::kIntervalCount; ++i)
        intervals_->addItem(UiText(rss_text::kFirstInterval + i));
    intervals_->setCurrentIndex(0);
    autoDownload_ = new QCheckBox(UiText(rss_text::kAutoDownload), this);
    // Hidden but still filled and read, so a filter's saveAsEnabled survives being shown and
    // saved.
    autoDownload_->hide();
    folder_ = new QLineEdit(defaultFolder_, this);
    folder_->setReadOnly(true);
    // Room for a folder a few levels deep; a longer one shows whole in the tool tip.
    folder_->setMinimumWidth(folder_->fontMetrics().averageCharWidth() * kFolderChars);
    // Set by hand once, because the first text was given before textChanged was connected.
    folder_->setToolTip(folder_->text());
    connect(folder_, &QLineEdit::textChanged, folder_, &QWidget::setToolTip);
    browse_ = new QPushButton(UiText(rss_text::kBrowse), this);
    connect(browse_, &QPushButton::clicked, this, &CRssFilterPanel::Browse);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Captures `row` by reference and moves it on after placing the field, so the calls below
    // stack downwards and later rows carry on from the same counter.
    auto addRow = [&](int textId, QWidget* field) {
        grid->addWidget(new QLabel(UiText(textId), this), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow(rss_text::kFeedLabel, feeds_);
    addRow(rss_text::kInclude, include_);
    addRow(rss_text::kExclude, exclude_);
    addRow(rss_text::kQuality, quality_);
    grid->addWidget(tvSeries_, row, 0, Qt::AlignTop);
    grid->addWidget(tvTable_, row++, 1);
    grid->addWidget(intervalOn_, row, 0);
    grid->addWidget(intervals_, row++, 1);
    grid->addWidget(autoDownload_, row++, 0, 1, 2);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse_);
    grid->addWidget(new QLabel(UiText(rss_text::kSaveIn), this), row, 0);
    grid->addLayout(folderRow, row++, 1);
    // `row` is now 8, one past the folder row at 7; this empty row takes the spare height and
    // keeps the fields together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void CRssFilterPanel::FillFeeds() {
    feeds_->clear();
    // Ids and titles are copied out inside Read, and the combo box is filled from the copy
    // afterwards. The feed with id -1 is left out of the list.
    const std::vector<std::pair<std::int64_t, std::u16string>> feeds =
        session_.records().rss().Read([](const RssState& state) {
            std::vector<std::pair<std::int64_t, std::u16string>> list;
            for (const RssFeedRecord& feed : state.feeds)
                if (feed.id != -1) list.emplace_back(feed.id, feed.title);
            return list;
        });
    for (const auto& [id, title] : feeds)
        feeds_->addItem(QString::fromStdU16String(title), QVariant::fromValue<qint64>(id));
    // An empty combo box selects the first item added to it; -1 undoes that, so no feed looks
    // chosen until ShowFilter picks one.
    feeds_->setCurrentIndex(-1);
}

QString CRssFilterPanel::TvCell(int row, int column) const {
    return tvTable_->standardModel()->item(row, column)->text();
}

void CRssFilterPanel::SetTvCell(int row, int column, std::int64_t value) {
    tvTable_->standardModel()->item(row, column)->setText(QString::number(value));
}

// Works on whatever was typed into the cell: "07" gives 7, and a text without leading digits gives
// 0, which ShowFilter later turns into 1.
std::int64_t CRssFilterPanel::ReadTvCell(int row, int column) const {
    return LeadingNumber(TvCell(row, column));
}

void CRssFilterPanel::ShowFilter(RssFilterEntry& entry) {
    RssFilterRecord& r = entry.record;
    // findData returns -1 for a feed that is not in the list, which leaves the box without a
    // choice.
    feeds_->setCurrentIndex(feeds_->findData(QVariant::fromValue<qint64>(r.feedId)));
    tvSeries_->setChecked(r.tvSeriesEnabled);
    // Zeros become 1 in the record itself, not just on screen. A later save of untouched cells
    // then compares 1 with 1 and does not raise the modified flag.
    for (std::int64_t* value : {&r.seasonStart, &r.seasonEnd, &r.episodeStart, &r.episodeEnd})
        if (*value == 0) *value = 1;
    tvTable_->CommitEditor();
    SetTvCell(0, 1, r.seasonStart);
    SetTvCell(1, 1, r.seasonEnd);
    SetTvCell(0, 2, r.episodeStart);
    SetTvCell(1, 2, r.episodeEnd);
    intervalOn_->setChecked(r.checkIntervalEnabled);
    autoDownload_->setChecked(r.saveAsEnabled);
    // The folder last taken from the panel wins, then the record's own, then the default; an empty
    // string counts as not set.
    QString folder = defaultFolder_;
    if (!entry.editedFolder.empty())
        folder = QString::fromStdU16String(entry.editedFolder);
    else if (!r.downloadFolder.empty())
        folder = QString::fromStdU16String(r.downloadFolder);
    folder_->setText(folder);
    include_->setText(
        QString::fromStdU16String(entry.editedInclude.empty() ? r.include : entry.editedInclude));
    exclude_->setText(
        QString::fromStdU16String(entry.editedExclude.empty() ? r.exclude : entry.editedExclude));
    // An interval outside the list selects nothing instead of a wrong entry. The record stores the
    // index itself, so the order of the list's entries is part of the data.
    intervals_->setCurrentIndex(r.updateInterval >= 0 && r.updateInterval < intervals_->count()
                                    ? static_cast<int>(r.updateInterval)
                                    : -1);
    // Marks of the filter shown before would otherwise stay, since the loop below only adds marks.
    for (int i = 0; i < quality_->count(); ++i)
        quality_->SetChecked(i, false);
    // A chosen name that the list does not have is skipped and gets no mark.
    for (const std::u16string& chosen : r.qualitiesChosen) {
        const int index = quality_->findText(QString::fromStdU16String(chosen),
                                             Qt::MatchFixedString);  // ignores case
        if (index >= 0) quality_->SetChecked(index, true);
    }
    // setChecked emits toggled only when the state changes, so the table is set here for the case
    // where the box already had the right value.
    tvTable_->setEnabled(tvSeries_->isChecked());
}

void CRssFilterPanel::SaveFilterPanel(RssFilterEntry& entry, const std::u16string& name) {
    RssFilterRecord& r = entry.record;
    // A reference, so each Take below writes to the entry's own flag. It is not reset here: an
    // entry modified by an earlier save stays modified.
    bool& modified = entry.modified;
    Take(r.name, name, modified);
    if (feeds_->currentIndex() >= 0) {
        Take(r.feedId, static_cast<std::int64_t>(feeds_->currentData().toLongLong()), modified);
    } else {
        // Without a chosen feed the id becomes 0, and this alone does not raise the flag.
        r.feedId = 0;
    }
    Take(r.saveAsEnabled, autoDownload_->isChecked(), modified);
    Take(r.checkIntervalEnabled, intervalOn_->isChecked(), modified);
    Take(r.tvSeriesEnabled, tvSeries_->isChecked(), modified);
    // Comes before the four reads because ReadTvCell takes the text in the model, not what an open
    // cell editor holds.
    tvTable_->CommitEditor();
    Take(r.episodeEnd, ReadTvCell(1, 2), modified);
    Take(r.episodeStart, ReadTvCell(0, 2), modified);
    Take(r.seasonEnd, ReadTvCell(1, 1), modified);
    Take(r.seasonStart, ReadTvCell(0, 1), modified);
    Take(r.updateInterval, static_cast<std::int64_t>(intervals_->currentIndex()), modified);
    // These three go to the edited strings, and the record's own texts stay as they were for the
    // comparison below. If downloadFolder is empty and the field shows a non-empty default folder,
    // the two differ and the entry counts as modified.
    entry.editedFolder = folder_->text().toStdU16String();
    entry.editedInclude = include_->text().toStdU16String();
    entry.editedExclude = exclude_->text().toStdU16String();
    if (entry.editedFolder != r.downloadFolder || entry.editedInclude != r.include ||
        entry.editedExclude != r.exclude)
        modified = true;
    std::vector<std::u16string> chosen, notChosen;
    for (int i = 0; i < quality_->count(); ++i) {
        const std::u16string& quality = qualityNames_[static_cast<size_t>(i)];
        const bool checked = quality_->IsChecked(i);
        // Each quality is looked up in the old list that matches its box. A checked one found only
        // among qualitiesNotChosen raises the flag, and so does one found in neither list; a
        // different order does not.
        if (!Contains(checked ? r.qualitiesChosen : r.qualitiesNotChosen, quality)) modified = true;
        (checked ? chosen : notChosen).push_back(quality);
    }
    // Replaced only after the loop, which still compares with the old lists. Names that are not in
    // qualityNames_ drop out of the record here.
    r.qualitiesChosen = std::move(chosen);
    r.qualitiesNotChosen = std::move(notChosen);
}

// Changes widgets only; no entry is touched, so edits not yet passed to SaveFilterPanel are lost.
void CRssFilterPanel::Clear() {
    tvSeries_->setChecked(false);
    tvTable_->CommitEditor();
    // 1 is the same start value that the constructor gives these four cells.
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < 3; ++column)
            SetTvCell(row, column, 1);
    intervalOn_->setChecked(false);
    autoDownload_->setChecked(false);
    folder_->clear();
    include_->clear();
    exclude_->clear();
    intervals_->setCurrentIndex(0);
    for (int i = 0; i < quality_->count(); ++i)
        quality_->SetChecked(i, false);
    folder_->setText(defaultFolder_);
}

// tvTable_ is left out, as its state follows the tvSeries_ box.
void CRssFilterPanel::SetPanelEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{feeds_, include_, exclude_, quality_, intervals_, folder_,
                                         browse_, tvSeries_, intervalOn_, autoDownload_})
        w->setEnabled(enabled);
}

void CRssFilterPanel::Browse() {
    QString path;
    // The panel may be destroyed while the folder choice is open. The pointer turns null then, and
    // it is tested after the call returns and before folder_ is touched. The field's read-only
    // state blocks typing but not setText.
    QPointer<CRssFilterPanel> alive(this);
    if (ChooseNasFolder(session_, this, &path) && alive) folder_->setText(path);
}

}  // namespace tandrel
