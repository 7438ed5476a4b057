/*
 * Edits the record's schedule in place: the radio buttons write schedulerEnabled as they are
 * clicked, the grid's cells are copied after an edit, and the two speeds are read back only in
 * Save. Fill and both radio buttons go through ShowScheduled, which enables the controls and shows
 * or blanks the week. It ends in ChoosePaintMode, which keeps the legend in step with the grid.
 * Blanking touches only the display, so the stored week comes back when the schedule is switched
 * on again.
 */
#include "ui/prefs/dl_sche_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/values/value_checks.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// The grey of the page's texts while the schedule is off.
const QColor kOffText(170, 170, 170);

QIcon ModeSwatch(int mode, QSize size) {
    QPixmap swatch(size);
    swatch.fill(ScheduleModeColor(mode));
    QPainter painter(&swatch);
    painter.setPen(QColor(90, 90, 90));
    // A one-pixel pen paints one pixel past the rectangle's width and height, so a 28 by 23 swatch
    // is outlined with a 27 by 22 rectangle to keep the right and bottom edges inside the pixmap.
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

}  // namespace

CDLSchePage::CDLSchePage(PreferencesRecord& record, QWidget* parent)
    : CPrefPage(record, parent), schedule_(record.schedule) {
    using namespace prefs_text;
    auto* layout = new QVBoxLayout(this);
    automatic_ = new QRadioButton(UiText(kAutomatic));
    scheduled_ = new QRadioButton(UiText(kScheduled));
    layout->addWidget(automatic_);
    layout->addWidget(scheduled_);

    grid_ = new CScheCtrl(this);
    const COrnellApp* app = COrnellApp::instance();
    // The scale is set before the legend is built, because the swatches below take their size from
    // cellSize.
    grid_->ApplyScale(app ? app->uiScale().index : 0);
    grid_->SetSchedule(&schedule_);
    layout->addWidget(grid_);

    // Legend: default and limited on the left, stop and seeding on the right.
    auto* legend = new QGridLayout;
    for (int mode = 0; mode < kScheduleModeCount; ++mode) {
        auto* button =
            new QPushButton(ModeSwatch(mode, grid_->cellSize()), UiText(kModeDefault + mode), this);
        button->setIconSize(grid_->cellSize());
        button->setCheckable(true);
        button->setFlat(true);
        legend_[static_cast<size_t>(mode)] = button;
        // The legend fills column by column: mode 1 gets row 1, column 0 and mode 2 gets row 0,
        // column 1.
        legend->addWidget(button, mode % 2, mode / 2, Qt::AlignLeft);
        connect(button, &QPushButton::clicked, this, [this, mode] { ChoosePaintMode(mode); });
    }
    legend->setColumnStretch(2, 1);
    layout->addLayout(legend);

    auto* speeds = new QGridLayout;
    const auto addSpeed = [&](int row, int labelId) {
        auto* label = new QLabel(UiText(labelId));
        auto* unit = new QLabel(UiText(kScheduleUnit));
        QLineEdit* field = NumberField(6, this);
        speeds->addWidget(label, row, 0);
        speeds->addWidget(field, row, 1);
        speeds->addWidget(unit, row, 2);
        labels_.push_back(label);
        labels_.push_back(unit);
        connect(field, &QLineEdit::textChanged, this, &CDLSchePage::ReportChange);
        return field;
    };
    downloadSpeed_ = addSpeed(0, kLimitedDownload);
    uploadSpeed_ = addSpeed(1, kLimitedUpload);
    speeds->setColumnStretch(3, 1);
    layout->addLayout(speeds);
    layout->addStretch(1);

    connect(automatic_, &QRadioButton::clicked, this, [this] {
        schedule_.schedulerEnabled = false;
        ShowScheduled(false);
        ReportChange();
    });
    connect(scheduled_, &QRadioButton::clicked, this, [this] {
        schedule_.schedulerEnabled = true;
        ShowScheduled(true);
        ReportChange();
    });
    connect(grid_, &CScheCtrl::scheduleEdited, this, &CDLSchePage::OnScheduleEdited);
    ChoosePaintMode(grid_->paintMode());
}

void CDLSchePage::Fill() {
    downloadSpeed_->setText(QString::number(schedule_.downloadLimit));
    uploadSpeed_->setText(QString::number(schedule_.uploadLimit));
    (schedule_.schedulerEnabled ? scheduled_ : automatic_)->setChecked(true);
    // setChecked does not emit clicked, so the handlers of the radio buttons do not run here and
    // the page state has to be set directly.
    ShowScheduled(schedule_.schedulerEnabled);
}

void CDLSchePage::ShowScheduled(bool scheduled) {
    downloadSpeed_->setEnabled(scheduled);
    uploadSpeed_->setEnabled(scheduled);
    // Must come before ChoosePaintMode below, which reads the grid's enabled state for the legend
    // buttons.
    grid_->setEnabled(scheduled);
    if (scheduled) {
        grid_->ShowStored();
    } else {
        grid_->ShowNothing();
    }
    for (QPushButton* button : legend_) {
        button->setVisible(scheduled);
    }
    ChoosePaintMode(grid_->paintMode());
    for (QLabel* label : labels_) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         scheduled ? this->palette().color(QPalette::WindowText) : kOffText);
        label->setPalette(palette);
    }
}

// A click toggles a checkable button, so clicking the current mode again clears its mark; setting
// the buttons anew from the grid's mode restores it.
void CDLSchePage::ChoosePaintMode(int mode) {
    grid_->SetPaintMode(mode);
    const bool scheduled = grid_->isEnabled();
    for (int m = 0; m < kScheduleModeCount; ++m) {
        QPushButton* button = legend_[static_cast<size_t>(m)];
        // The current mode shows as chosen. It stays enabled: a disabled button would grey
        // its colour out, and the legend would no longer say which colour is being painted.
        button->setChecked(m == grid_->paintMode());
        button->setEnabled(scheduled);
    }
}

void CDLSchePage::OnScheduleEdited() {
    // The edit is stored right away, because the grid's next drag redraws the cells outside its
    // block from the stored week. A stroke that changes no value is not reported.
    if (scheduled_->isChecked() && grid_->CopyToStored()) ReportChange();
}

void CDLSchePage::Save() {
    schedule_.downloadLimitEnabled = true;
    schedule_.uploadLimitEnabled = true;
    // With the schedule off, the speeds in the record stay as they are, whatever the disabled
    // fields show.
    if (schedule_.schedulerEnabled) {
        TakeNumber(downloadSpeed_, schedule_.downloadLimit, IsDigitsText);
        TakeNumber(uploadSpeed_, schedule_.uploadLimit, IsDigitsText);
    }
    if (scheduled_->isChecked()) grid_->CopyToStored();
}

}  // namespace tandrel
