/*
 * Edits the port and the encryption and DHT switches of record_.prefs, with Fill loading the
 * controls and Save storing them. The two arrow buttons change the port only by rewriting the
 * field's text, so typing and stepping report a change by the same path.
 */
#include "ui/prefs/connect_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/values/value_checks.h"
#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// The range of the up-down arrows; the field itself takes up to 65534 (IsPortText).
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

QToolButton* Arrow(Qt::ArrowType type) {
    auto* arrow = new QToolButton;
    arrow->setArrowType(type);
    // While the button is held down it keeps emitting clicked, so the port goes on stepping.
    arrow->setAutoRepeat(true);
    return arrow;
}

}  // namespace

CConnectPage::CConnectPage(PreferencesRecord& record, QWidget* parent) : CPrefPage(record, parent) {
    using namespace prefs_text;
    auto* layout = new QVBoxLayout(this);

    QGroupBox* port = Group(kPortGroup, this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(UiText(kPort)));
    port_ = NumberField(5, port);
    row->addWidget(port_);
    up_ = Arrow(Qt::UpArrow);
    down_ = Arrow(Qt::DownArrow);
    // The two arrows together are as high as the field, like an up-down control beside it.
    const QSize arrowSize(port_->sizeHint().height() * 3 / 4, port_->sizeHint().height() / 2);
    // With a field 24 pixels high, each arrow is 18 wide and 12 high.
    up_->setFixedSize(arrowSize);
    down_->setFixedSize(arrowSize);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    row->addLayout(arrows);
    row->addStretch(1);
    // The cast relies on Group giving its box a QVBoxLayout; addLayout is not part of plain
    // QLayout, whereas the groups below get by with addWidget.
    static_cast<QVBoxLayout*>(port->layout())->addLayout(row);
    layout->addWidget(port);

    QGroupBox* encryption = Group(kEncryptionGroup, this);
    encryption_ = new QCheckBox(UiText(kEncryption));
    encryption->layout()->addWidget(encryption_);
    layout->addWidget(encryption);

    QGroupBox* dht = Group(kDhtGroup, this);
    dht_ = new QCheckBox(UiText(kDht));
    dht->layout()->addWidget(dht_);
    layout->addWidget(dht);
    layout->addStretch(1);

    // Uses clicked, which setChecked does not emit, so Fill reports nothing through these two.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{encryption_, dht_}) {
        connect(button, &QAbstractButton::clicked, this, &CConnectPage::ReportChange);
    }
    connect(port_, &QLineEdit::textChanged, this, &CConnectPage::ReportChange);
    // The arrows need no ReportChange of their own: the setText in Step emits textChanged, and at
    // the end of the range, where the text stays the same, nothing is reported.
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CConnectPage::Fill() {
    const DownloadPrefs& p = record_.prefs;
    port_->setText(QString::number(p.port));
    encryption_->setChecked(p.encryptionEnabled);
    dht_->setChecked(p.dhtEnabled);
}

void CConnectPage::Save() {
    DownloadPrefs& p = record_.prefs;
    p.encryptionEnabled = encryption_->isChecked();
    p.dhtEnabled = dht_->isChecked();
    // The text is handed over with IsPortText as its check, which is stricter than the digits test
    // of a plain number.
    TakeNumber(port_, p.port, IsPortText);
}

void CConnectPage::Step(int by) {
    bool number = false;
    const int now = port_->text().toInt(&number);
    // From 80 the up arrow gives 81, and from 1 the down arrow computes 0 and is held at 1. An
    // empty field is no number, so either arrow starts it at 1.
    const int next = number ? std::clamp(now + by, kLowestPort, kHighestPort) : kLowestPort;
    port_->setText(QString::number(next));
}

}  // namespace tandrel
