#pragma once
// The Bandwidth page: torrent download and upload rates, connections and peers per torrent, and
// the rate of each HTTP/FTP task.

#include "ui/prefs/pref_page.h"

class QCheckBox;
class QLineEdit;

namespace tandrel {

class CBandwidthPage : public CPrefPage {
    Q_OBJECT

  public:
    explicit CBandwidthPage(PreferencesRecord& record, QWidget* parent = nullptr);

    QCheckBox* downloadRateBox() const { return downOn_; }
    QLineEdit* downloadRateField() const { return down_; }
    QCheckBox* uploadRateBox() const { return upOn_; }
    QLineEdit* uploadRateField() const { return up_; }
    QLineEdit* connectionsField() const { return connections_; }
    QLineEdit* peersField() const { return peers_; }
    QCheckBox* taskRateBox() const { return taskOn_; }
    QLineEdit* taskRateField() const { return task_; }

  protected:
    void Fill() override;

  private:
    QCheckBox* downOn_ = nullptr;
    QLineEdit* down_ = nullptr;
    QCheckBox* upOn_ = nullptr;
    QLineEdit* up_ = nullptr;
    QLineEdit* connections_ = nullptr;
    QLineEdit* peers_ = nullptr;
    QCheckBox* taskOn_ = nullptr;
    QLineEdit* task_ = nullptr;
};

}  // namespace tandrel
