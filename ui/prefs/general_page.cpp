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

#include "ui/adding/select_folder_dlg.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"
#include "ui/toolkit/wrap_label.h"

namespace tandrel {
namespace {

// A read-only folder field with its Browse button, under its label.
void AddFolderRow(QVBoxLayout* layout, int labelId, QLineEdit* field, QPushButton* browse) {
    layout->addWidget(new QLabel(UiText(labelId)));
    auto* row = new QHBoxLayout;
    // Read-only stops typing but not setText, so Fill and Browse can still change the field and
    // textChanged still fires.
    field->setReadOnly(true);
    row->addWidget(field, 1);
    row->addWidget(browse);
    layout->addLayout(row);
}

QLabel* Note(int textId) {
    return new CWrapLabel(UiText(textId));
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
    maxDownloads_ = NumberList(PrefId::kMaxDownloads, tasks);
    limitRow->addWidget(maxDownloads_);
    limitRow->addStretch(1);
    tasksLayout->addLayout(limitRow);
    auto* ratioRow = new QHBoxLayout;
    shareRatioOn_ = new QCheckBox(UiText(kShareRatio));
    shareRatio_ = NumberField(PrefId::kShareRatio, tasks);
    // Not cut while typing: an over-long ratio is refused on saving and the stored one shown.
    shareRatio_->setMaxLength(32767);
    ratioRow->addWidget(shareRatioOn_);
    ratioRow->addWidget(shareRatio_);
    // The ratio counts only while its box is ticked, as the Bandwidth page's rates do.
    connect(shareRatioOn_, &QCheckBox::toggled, shareRatio_, &QLineEdit::setEnabled);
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

    Bind({PrefId::kMaxDownloads, maxDownloads_});
    Bind({PrefId::kShareRatioEnabled, shareRatioOn_});
    Bind({PrefId::kShareRatio, shareRatio_});
    Bind({PrefId::kAutoRemoveEnabled, autoRemove_});
    Bind({PrefId::kDefaultFolder, defaultFolder_});
    Bind({PrefId::kWatchEnabled, watchOn_});
    Bind({PrefId::kWatchFolder, watchFolder_});
    Bind({PrefId::kPushEnabled, pushOn_});
    // A chosen folder counts as an edit, and so does a click on the Smart Download folder's
    // Browse (on the default folder's only the choice does).
    connect(browseWatch_, &QPushButton::clicked, this, &CGeneralPage::ReportChange);
    connect(browseDefault_, &QPushButton::clicked, this, [this] { Browse(defaultFolder_); });
    connect(browseWatch_, &QPushButton::clicked, this, [this] { Browse(watchFolder_); });
}

void CGeneralPage::Fill() {
    // Also when filling leaves the box as it was.
    shareRatio_->setEnabled(shareRatioOn_->isChecked());
}

void CGeneralPage::Browse(QLineEdit* field) {
    QString path;
    // An empty chooser is skipped, since calling an empty std::function throws. After a cancel the
    // field keeps its path, and choosing the same path again sends no textChanged.
    if (chooseFolder_ && chooseFolder_(this, &path)) field->setText(path);
}

}  // namespace tandrel
