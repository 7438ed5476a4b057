#include "ui/prefs/bandwidth_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Returns the group for the caller to place and hands its grid back through `grid`. Rows use
// columns 0 to 2, so the stretch on the empty column 3 takes the spare width and keeps the rows to
// the left.
QGroupBox* GridGroup(int textId, QWidget* parent, QGridLayout** grid) {
    auto* group = new QGroupBox(UiText(textId), parent);
    *grid = new QGridLayout(group);
    (*grid)->setColumnStretch(3, 1);
    return group;
}

// A rate row: its check box, field and unit; the field follows the box.
void AddRateRow(QGridLayout* grid, int row, QCheckBox* box, QLineEdit* field) {
    // The box and the field may come without a parent or with another one; adding them to the grid
    // makes them children of the group.
    grid->addWidget(box, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(new QLabel(UiText(prefs_text::kRateUnit)), row, 2);
    QObject::connect(box, &QCheckBox::toggled, field, &QLineEdit::setEnabled);
}

void AddNumberRow(QGridLayout* grid, int row, int labelId, QLineEdit* field) {
    grid->addWidget(new QLabel(UiText(labelId)), row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

CBandwidthPage::CBandwidthPage(PreferencesRecord& record, QWidget* parent)
    : CPrefPage(record, parent) {
    using namespace prefs_text;
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;

    layout->addWidget(GridGroup(kTorrentSpeedGroup, this, &grid));
    downOn_ = new QCheckBox(UiText(kMaxDownloadRate));
    down_ = NumberField(PrefId::kMaxDownloadRate, this);
    AddRateRow(grid, 0, downOn_, down_);
    upOn_ = new QCheckBox(UiText(kMaxUploadRate));
    up_ = NumberField(PrefId::kMaxUploadRate, this);
    AddRateRow(grid, 1, upOn_, up_);

    layout->addWidget(GridGroup(kTorrentConnectionGroup, this, &grid));
    connections_ = NumberField(PrefId::kMaxConnections, this);
    AddNumberRow(grid, 0, kMaxConnections, connections_);
    peers_ = NumberField(PrefId::kMaxConnectionsPerPeer, this);
    AddNumberRow(grid, 1, kMaxPeers, peers_);

    layout->addWidget(GridGroup(kHttpFtpGroup, this, &grid));
    taskOn_ = new QCheckBox(UiText(kTaskRate));
    task_ = NumberField(PrefId::kHttpFtpLimit, this);
    AddRateRow(grid, 0, taskOn_, task_);
    layout->addStretch(1);

    Bind({PrefId::kMaxDownloadRateEnabled, downOn_});
    Bind({PrefId::kMaxDownloadRate, down_});
    Bind({PrefId::kMaxUploadRateEnabled, upOn_});
    Bind({PrefId::kMaxUploadRate, up_});
    Bind({PrefId::kMaxConnections, connections_});
    Bind({PrefId::kMaxConnectionsPerPeer, peers_});
    Bind({PrefId::kHttpFtpLimitEnabled, taskOn_});
    Bind({PrefId::kHttpFtpLimit, task_});
}

void CBandwidthPage::Fill() {
    // A rate field follows its box also when filling leaves the box as it was.
    const std::pair<QCheckBox*, QLineEdit*> rates[] = {
        {downOn_, down_}, {upOn_, up_}, {taskOn_, task_}};
    for (const auto& [box, field] : rates) {
        field->setEnabled(box->isChecked());
    }
}

}  // namespace tandrel
