#pragma once
// The Download Schedule page: downloads start automatically, or follow the week grid with its four
// modes; the two speeds of the limited mode.

#include <array>

#include "ui/prefs/pref_page.h"
#include "ui/prefs/sche_ctrl.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tandrel {

class CDLSchePage : public CPrefPage {
    Q_OBJECT

  public:
    explicit CDLSchePage(PreferencesRecord& record, QWidget* parent = nullptr);

    CScheCtrl* grid() const { return grid_; }
    QRadioButton* automaticButton() const { return automatic_; }
    QRadioButton* scheduledButton() const { return scheduled_; }
    // The legend buttons in ScheduleMode order.
    QPushButton* legendButton(int mode) const { return legend_[static_cast<size_t>(mode)]; }
    QLineEdit* downloadSpeedField() const { return downloadSpeed_; }
    QLineEdit* uploadSpeedField() const { return uploadSpeed_; }

  protected:
    void Fill() override;
    void Save() override;

  private:
    void ShowScheduled(bool scheduled);
    void ChoosePaintMode(int mode);
    void OnScheduleEdited();

    ScheduleRecord& schedule_;
    QRadioButton* automatic_ = nullptr;
    QRadioButton* scheduled_ = nullptr;
    CScheCtrl* grid_ = nullptr;
    std::array<QPushButton*, kScheduleModeCount> legend_{};
    QLineEdit* downloadSpeed_ = nullptr;
    QLineEdit* uploadSpeed_ = nullptr;
    std::vector<QLabel*> labels_;
};

}  // namespace tandrel
