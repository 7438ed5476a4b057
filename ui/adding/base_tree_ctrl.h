#pragma once
// A tree whose chosen item is its current item, however it was reached (a click, the arrow keys,
// a folder just created): current and selected are one, and the selection stays as plain when the
// tree has no focus. Items are only ever added while the tree lives, so the current item never
// dangles.

#include <QTreeWidget>

namespace tandrel {

class CBaseTreeCtrl : public QTreeWidget {
    Q_OBJECT

  public:
    explicit CBaseTreeCtrl(QWidget* parent = nullptr);

    // The texts from the top-level ancestor down to `item`, joined by `separator`, with one in
    // front when `leading`. No item gives "" ("/" alone when leading).
    static QString ItemPath(const QTreeWidgetItem* item, const QString& separator, bool leading);
    // One of the item's direct children has exactly this text (case counts).
    static bool HasChildNamed(const QTreeWidgetItem* item, const QString& text);
    // Whether the item shows an expand button, whether or not its children are loaded.
    static void SetHasChildren(QTreeWidgetItem* item, bool hasChildren);

    // The chosen item: the current one while it is selected; null when nothing is (the user
    // took the selection away).
    QTreeWidgetItem* CurrentItem() const;
    // Makes the item current and selects it alone; its parents open to show it.
    void SetCurrentItem(QTreeWidgetItem* item);
};

}  // namespace tandrel
