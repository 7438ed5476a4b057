#pragma once
// The Connection page: the BitTorrent port, protocol encryption and DHT.

#include "ui/prefs/pref_page.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace tandrel {

class CConnectPage : public CPrefPage {
    Q_OBJECT

  public:
    explicit CConnectPage(PreferencesRecord& record, QWidget* parent = nullptr);

    QLineEdit* portField() const { return port_; }
    QToolButton* portUp() const { return up_; }
    QToolButton* portDown() const { return down_; }
    QCheckBox* encryptionBox() const { return encryption_; }
    QCheckBox* dhtBox() const { return dht_; }

  private:
    void Step(int by);

    QLineEdit* port_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QCheckBox* encryption_ = nullptr;
    QCheckBox* dht_ = nullptr;
};

}  // namespace tandrel
