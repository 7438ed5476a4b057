/*
 * Keeps the check states in a model the combo owns and derives the closed combo's text from them
 * at each paint, so no separate list of checked items can go stale. An event filter on the popup's
 * viewport takes over the mouse buttons: a press stores its row, and the matching release goes
 * through Toggle. SetChecked changes a state silently, while Toggle also emits selChange.
 */
#include "ui/toolkit/multi_check_combo.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>
#include <utility>

namespace tandrel {

CCMBExt::CCMBExt(QWidget* parent) : QComboBox(parent), items_(new QStandardItemModel(this)) {
    setModel(items_);
    setCurrentIndex(-1);
    view()->viewport()->installEventFilter(this);
}

int CCMBExt::AddCheckItem(const QString& text, bool checked) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    items_->appendRow(item);
    // QComboBox makes the first row added to an empty list current by itself; this undoes it.
    setCurrentIndex(-1);
    update();
    return items_->rowCount() - 1;
}

bool CCMBExt::IsChecked(int index) const {
    QStandardItem* item = items_->item(index);
    return item && item->checkState() == Qt::Checked;
}

void CCMBExt::SetChecked(int index, bool checked) {
    if (QStandardItem* item = items_->item(index)) {
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        update();
    }
}

void CCMBExt::Toggle(int index) {
    // Without this check a missing row would still emit selChange, since SetChecked ignores it.
    if (index < 0 || index >= items_->rowCount()) return;
    SetChecked(index, !IsChecked(index));
    emit selChange();
}

void CCMBExt::showPopup() {
    // The press that opens the list was not in it.
    pressedRow_ = -1;
    QComboBox::showPopup();
}

QString CCMBExt::CheckedText() const {
    QStringList checked;
    for (int row = 0; row < items_->rowCount(); ++row) {
        if (IsChecked(row)) checked.push_back(items_->item(row)->text());
    }
    return checked.join(QStringLiteral(", "));
}

bool CCMBExt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QModelIndex index = view()->indexAt(mouse->position().toPoint());
                // Each release uses up the stored press: pressing row 2 and releasing on row 3
                // toggles nothing and leaves -1.
                const int pressed = std::exchange(pressedRow_, -1);
                if (index.isValid() && index.row() == pressed) Toggle(index.row());
                // Eaten: the list stays open and nothing is selected.
                return true;
            }
            case QEvent::MouseButtonPress:
            // Qt sends the second press of a quick pair as a double click, so both count and two
            // fast clicks toggle twice.
            case QEvent::MouseButtonDblClick: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QModelIndex index = view()->indexAt(mouse->position().toPoint());
                pressedRow_ = index.isValid() ? index.row() : -1;
                return true;
            }
            default:
                break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCMBExt::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the current index at -1 the style option has no text of its own.
    option.currentText = CheckedText();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace tandrel
