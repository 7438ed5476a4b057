#include "ui/prefs/general_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/values/value_checks.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kMostActiveDownloads = 50;
constexpr std::int64_t kHighestShareRatio = 999999;

// A read-only folder field with its Browse button, under its label.
void AddFolderRow(QVBoxLayout* layout, int labelId, QLineEdit* field, QPushButton* browse) {
    layout->addWidget(new QLabel(UiText(labelId)));
    auto* row = new QHBoxLayout;
    field->setReadOnly(true);
    row->addWidget(field, 1);
    row->addWidget(browse);
    layout->addLayout(row);
}

QLabel* Note(int textId) {
    auto* note = new QLabel(UiText(textId));
    note->setWordWrap(true);
    return note;
}

}  // namespace

CGeneralPage::CGeneralPage(PreferencesRecord& record, NasSession& session, QWidget* parent)
    : CPrefPage(record, parent), chooseFolder_([&session](QWidget* owner, QString* path) {
          return ChooseNasFolder(session, owner, path);
      }) {
    using namespace prefs_text;
    auto* layout = new QVBoxLayout(this);

    QGroupBox* tasks = Group(kTasksGroup, this);
    auto* tasksLayout = static_cast<QVBoxLayout*>(tasks->layout());
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel(UiText(kMaxDownloads)));
    maxDownloads_ = new QComboBox;
    for (int n = 1; n <= kMostActiveDownloads; ++n) {
        maxDownloads_->addItem(QString::number(n));
    }
    limitRow->addWidget(maxDownloads_);
    limitRow->addStretch(1);
    tasksLayout->addLayout(limitRow);
    auto* ratioRow = new QHBoxLayout;
    shareRatioOn_ = new QCheckBox(UiText(kShareRatio));
    shareRatio_ = NumberField(6, tasks);
    // Not cut while typing: an over-long ratio is refused on saving and the stored one shown.
    shareRatio_->setMaxLength(32767);
    ratioRow->addWidget(shareRatioOn_);
    ratioRow->addWidget(shareRatio_);
    ratioRow->addWidget(new QLabel(QStringLiteral("%")));
    ratioRow->addStretch(1);
    tasksLayout->addLayout(ratioRow);
    autoRemove_ = new QCheckBox(UiText(kAutoRemove));
    tasksLayout->addWidget(autoRemove_);
    layout->addWidget(tasks);

    QGroupBox* directory = Group(kDirectory, this);
    auto* directoryLayout = static_cast<QVBoxLayout*>(directory->layout());
    defaultFolder_ = new QLineEdit;
    browseDefault_ = new QPushButton(UiText(kBrowse));
    AddFolderRow(directoryLayout, kDefaultFolder, defaultFolder_, browseDefault_);
    directoryLayout->addWidget(Note(kWatchNote));
    watchOn_ = new QCheckBox(UiText(kWatchEnabled));
    directoryLayout->addWidget(watchOn_);
    watchFolder_ = new QLineEdit;
    browseWatch_ = new QPushButton(UiText(kBrowse));
    AddFolderRow(directoryLayout, kWatchFolder, watchFolder_, browseWatch_);
    layout->addWidget(directory);

    QGroupBox* push = Group(kPushGroup, this);
    push->layout()->addWidget(Note(kPushNote));
    pushOn_ = new QCheckBox(UiText(kPushEnabled));
    push->layout()->addWidget(pushOn_);
    layout->addWidget(push);
    layout->addStretch(1);

    // Every click but the default folder's Browse counts; a chosen folder counts as an edit.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             shareRatioOn_, autoRemove_, watchOn_, pushOn_, browseWatch_}) {
        connect(button, &QAbstractButton::clicked, this, &CGeneralPage::ReportChange);
    }
    connect(maxDownloads_, &QComboBox::currentIndexChanged, this, &CGeneralPage::ReportChange);
    for (QLineEdit* field : {shareRatio_, defaultFolder_, watchFolder_}) {
        connect(field, &QLineEdit::textChanged, this, &CGeneralPage::ReportChange);
    }
    connect(browseDefault_, &QPushButton::clicked, this, [this] { Browse(defaultFolder_); });
    connect(browseWatch_, &QPushButton::clicked, this, [this] { Browse(watchFolder_); });
}

void CGeneralPage::Fill() {
    const DownloadPrefs& p = record_.prefs;
    const bool listed = p.maxDownloads >= 1 && p.maxDownloads <= kMostActiveDownloads;
    maxDownloads_->setCurrentIndex(listed ? static_cast<int>(p.maxDownloads) - 1 : -1);
    shareRatioOn_->setChecked(p.shareRatioEnabled);
    shareRatio_->setText(QString::number(p.shareRatio));
    autoRemove_->setChecked(p.autoRemoveEnabled);
    defaultFolder_->setText(QString::fromStdU16String(p.defaultFolder));
    watchOn_->setChecked(p.watchEnabled);
    watchFolder_->setText(QString::fromStdU16String(p.watchFolder));
    pushOn_->setChecked(p.pushEnabled);
}

void CGeneralPage::Save() {
    DownloadPrefs& p = record_.prefs;
    // A value of the NAS that the list does not hold stays until the user picks one.
    if (maxDownloads_->currentIndex() >= 0) p.maxDownloads = maxDownloads_->currentIndex() + 1;
    p.shareRatioEnabled = shareRatioOn_->isChecked();
    p.autoRemoveEnabled = autoRemove_->isChecked();
    p.watchEnabled = watchOn_->isChecked();
    p.pushEnabled = pushOn_->isChecked();
    TakeNumber(shareRatio_, p.shareRatio, IsDigitsText, kHighestShareRatio);
    p.defaultFolder = defaultFolder_->text().left(kMaxPrefFolderUnits).toStdU16String();
    p.watchFolder = watchFolder_->text().left(kMaxPrefFolderUnits).toStdU16String();
}

void CGeneralPage::Browse(QLineEdit* field) {
    QString path;
    if (chooseFolder_ && chooseFolder_(this, &path)) field->setText(path);
}

}  // namespace tandrel
