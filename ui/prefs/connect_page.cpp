#include "ui/prefs/connect_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

QToolButton* Arrow(Qt::ArrowType type, int tipId) {
    auto* arrow = new QToolButton;
    arrow->setArrowType(type);
    // An arrow alone does not say what it changes.
    arrow->setToolTip(UiText(tipId));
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
    port_ = NumberField(PrefId::kPort, port);
    row->addWidget(port_);
    up_ = Arrow(Qt::UpArrow, kPortUp);
    down_ = Arrow(Qt::DownArrow, kPortDown);
    // The two arrows together are as high as the field, like an up-down control beside it.
    const QSize arrowSize(port_->sizeHint().height() * 3 / 4, port_->sizeHint().height() / 2);
    up_->setFixedSize(arrowSize);
    down_->setFixedSize(arrowSize);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    row->addLayout(arrows);
    row->addStretch(1);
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

    Bind({.field = PrefId::kPort, .widget = port_, .emptyIsZero = true});
    Bind({PrefId::kEncryptionEnabled, encryption_});
    Bind({PrefId::kDhtEnabled, dht_});
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CConnectPage::Step(int by) {
    // The arrows stay within what the field takes, so a step never ends on a refused port.
    const PrefField& field = PrefFieldOf(PrefId::kPort);
    bool number = false;
    const std::int64_t now = port_->text().toLongLong(&number);
    const std::int64_t next =
        number ? std::clamp(now + by, field.lowest, field.highest) : field.lowest;
    port_->setText(QString::number(next));
}

}  // namespace tandrel
