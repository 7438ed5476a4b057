/*
 * Lays out three groups of number fields and moves their values between the controls and
 * record_.prefs. Fill copies the record into the controls and Save copies them back, while edits
 * in between only call ReportChange. Three of the rates have a check box that enables their field;
 * the two connection counts have none.
 */
#include "ui/prefs/bandwidth_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/values/value_checks.h"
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
    down_ = NumberField(6, this);
    AddRateRow(grid, 0, downOn_, down_);
    upOn_ = new QCheckBox(UiText(kMaxUploadRate));
    up_ = NumberField(6, this);
    AddRateRow(grid, 1, upOn_, up_);

    // Points `grid` at the new group's layout, so row numbers start again at 0.
    layout->addWidget(GridGroup(kTorrentConnectionGroup, this, &grid));
    connections_ = NumberField(4, this);
    AddNumberRow(grid, 0, kMaxConnections, connections_);
    peers_ = NumberField(4, this);
    AddNumberRow(grid, 1, kMaxPeers, peers_);

    layout->addWidget(GridGroup(kHttpFtpGroup, this, &grid));
    taskOn_ = new QCheckBox(UiText(kTaskRate));
    task_ = NumberField(6, this);
    AddRateRow(grid, 0, taskOn_, task_);
    layout->addStretch(1);

    // The clicked signal comes from the user and not from setChecked, so filling the boxes does
    // not count as a change.
    for (QCheckBox* box : {downOn_, upOn_, taskOn_}) {
        connect(box, &QCheckBox::clicked, this, &CBandwidthPage::ReportChange);
    }
    // Unlike clicked, textChanged is also emitted when setText changes the text from code.
    for (QLineEdit* field : {down_, up_, connections_, peers_, task_}) {
        connect(field, &QLineEdit::textChanged, this, &CBandwidthPage::ReportChange);
    }
}

void CBandwidthPage::Fill() {
    const DownloadPrefs& p = record_.prefs;
    const auto show = [](QCheckBox* box, bool on, QLineEdit* field, std::int64_t value) {
        box->setChecked(on);
        // Needed besides the toggled connection, which is silent when the state stays the same: a
        // new box is already unchecked, so setChecked(false) would leave its field enabled.
        field->setEnabled(on);
        field->setText(QString::number(value));
    };
    show(downOn_, p.maxDownloadRateEnabled, down_, p.maxDownloadRate);
    show(upOn_, p.maxUploadRateEnabled, up_, p.maxUploadRate);
    show(taskOn_, p.httpFtpLimitEnabled, task_, p.httpFtpLimit);
    connections_->setText(QString::number(p.maxConnections));
    peers_->setText(QString::number(p.maxConnectionsPerPeer));
}

void CBandwidthPage::Save() {
    DownloadPrefs& p = record_.prefs;
    p.maxDownloadRateEnabled = downOn_->isChecked();
    p.maxUploadRateEnabled = upOn_->isChecked();
    p.httpFtpLimitEnabled = taskOn_->isChecked();
    // Rates are taken even when their box is off, so a number survives while its limit is
    // disabled.
    TakeNumber(down_, p.maxDownloadRate, IsDigitsText);
    TakeNumber(up_, p.maxUploadRate, IsDigitsText);
    TakeNumber(connections_, p.maxConnections, IsDigitsText);
    TakeNumber(peers_, p.maxConnectionsPerPeer, IsDigitsText);
    TakeNumber(task_, p.httpFtpLimit, IsDigitsText);
}

}  // namespace tandrel
