/*
 * Puts an icon in the tray and keeps its tool tip and menu in step with the NAS lists handed in.
 * SetSpeedLines rewrites the tool tip and SetNasEntries the menu lines above Show, independently
 * of each other. The class opens and closes nothing itself: clicks end in showRequested() or
 * quitRequested(), for the owner to act on.
 */
#include "ui/mainframe/tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextShow = 9461;
constexpr int kTextQuit = 9462;

}  // namespace

CTrayIcon::CTrayIcon(QObject* parent) : QObject(parent) {
    // The menu has no parent widget: the tray shows it on its own.
    menu_ = new QMenu();
    // Made before Show, so it marks the place where SetNasEntries inserts; hidden while there are
    // no NAS lines above it.
    nasSeparator_ = menu_->addSeparator();
    nasSeparator_->setVisible(false);
    show_ = menu_->addAction(UiText(kTextShow));
    menu_->addSeparator();
    quit_ = menu_->addAction(UiText(kTextQuit));
    connect(show_, &QAction::triggered, this, &CTrayIcon::showRequested);
    connect(quit_, &QAction::triggered, this, &CTrayIcon::quitRequested);

    icon_ = new QSystemTrayIcon(QIcon(AppIconResource()), this);
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                    emit showRequested();
                }
            });
    // Needs icon_, whose tool tip it reads; with no lines the tip is the product's name alone.
    SetSpeedLines({});
    icon_->show();
}

CTrayIcon::~CTrayIcon() {
    // setContextMenu() takes no ownership, so the menu goes here, along with the NAS actions, its
    // children.
    delete menu_;
}

void CTrayIcon::SetSpeedLines(const QStringList& lines) {
    QStringList tip{UiText(common_text::kProductName)};
    tip += lines;
    const QString text = tip.join(QLatin1Char('\n'));
    if (icon_->toolTip() != text) icon_->setToolTip(text);
}

void CTrayIcon::SetNasEntries(const QList<NasEntry>& entries) {
    // Rewritten in place: the menu may be open while the speeds move.
    while (nasActions_.size() > entries.size())
        delete nasActions_.takeLast();
    while (nasActions_.size() < entries.size()) {
        auto* action = new QAction(menu_);
        connect(action, &QAction::triggered, this, &CTrayIcon::showRequested);
        menu_->insertAction(nasSeparator_, action);
        nasActions_.push_back(action);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* action = nasActions_[i];
        if (action->text() != entries[i].text) action->setText(entries[i].text);
        // A null sparkline clears the icon an earlier entry left on this action.
        action->setIcon(entries[i].sparkline.isNull() ? QIcon() : QIcon(entries[i].sparkline));
    }
    nasSeparator_->setVisible(!entries.isEmpty());
}

QString CTrayIcon::toolTip() const {
    return icon_->toolTip();
}

}  // namespace tandrel
