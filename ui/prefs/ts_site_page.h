#pragma once
// The Torrent Search Engines page: the NAS's search sites with a check box each; at least one
// stays checked.

#include "ui/prefs/pref_page.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tandrel {

class CTSSitePage : public CPrefPage {
    Q_OBJECT

  public:
    explicit CTSSitePage(PreferencesRecord& record, QWidget* parent = nullptr);

    QTreeWidget* siteList() const { return list_; }
    // The row of the site called `name`; null when there is none.
    QTreeWidgetItem* RowOf(const std::u16string& name) const;

  protected:
    void Fill() override;
    void Save() override;

  private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    int CheckedCount() const;

    QTreeWidget* list_ = nullptr;
};

}  // namespace tandrel
