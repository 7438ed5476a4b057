/*
 * Sets up a single-selection tree and adds helpers that read an item's path, look among its
 * children and get or set the chosen item. The helpers work on column 0 and accept a null item.
 */
#include "ui/adding/base_tree_ctrl.h"

#include <QStringList>

namespace tandrel {

CBaseTreeCtrl::CBaseTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The chosen folder must not fade when the focus goes to OK or Create.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    }
    setPalette(colours);
}

QString CBaseTreeCtrl::ItemPath(const QTreeWidgetItem* item, const QString& separator,
                                bool leading) {
    QStringList parts;
    // Walks up to the top level, putting each text in front: "b" under "a" gives "a/b" with the
    // separator "/", or "/a/b" when leading.
    for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        parts.prepend(at->text(0));
    }
    const QString joined = parts.join(separator);
    return leading ? separator + joined : joined;
}

bool CBaseTreeCtrl::HasChildNamed(const QTreeWidgetItem* item, const QString& text) {
    if (!item) return false;
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == text) return true;
    }
    return false;
}

void CBaseTreeCtrl::SetHasChildren(QTreeWidgetItem* item, bool hasChildren) {
    if (!item) return;
    item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
}

QTreeWidgetItem* CBaseTreeCtrl::CurrentItem() const {
    QTreeWidgetItem* item = currentItem();
    // Qt can keep an item current after its selection is cleared, so both are checked.
    return item && item->isSelected() ? item : nullptr;
}

void CBaseTreeCtrl::SetCurrentItem(QTreeWidgetItem* item) {
    // Null leaves the present choice as it is; it does not clear it.
    if (!item) return;
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
}

}  // namespace tandrel
