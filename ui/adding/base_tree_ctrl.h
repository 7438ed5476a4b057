#pragma once
// A tree with a current item of its own (the item last clicked, or a folder just created): it
// stays marked when the tree has no focus, and it is not the tree's keyboard selection. Items are
// only ever added while the tree lives, so the current item never dangles.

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

    QTreeWidgetItem* CurrentItem() const { return current_; }
    void SetCurrentItem(QTreeWidgetItem* item);

  private:
    void Mark(QTreeWidgetItem* item, bool marked);

    QTreeWidgetItem* current_ = nullptr;
};

}  // namespace tandrel
