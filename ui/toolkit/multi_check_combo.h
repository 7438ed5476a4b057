#pragma once
// A combo box whose items carry check boxes: a click on an item toggles it and leaves the list
// open; the closed combo shows the checked items' texts joined with ", ". No item is ever
// selected. Only a click pressed and released on the same item of the open list toggles: the
// release of the click that opened the list lands on an item too.

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace tandrel {

class CCMBExt : public QComboBox {
    Q_OBJECT

  public:
    explicit CCMBExt(QWidget* parent = nullptr);

    int AddCheckItem(const QString& text, bool checked = false);
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    // Flips the item as a click does, and notifies.
    void Toggle(int index);

    void showPopup() override;

    // The checked items' texts, in list order, joined with ", ".
    QString CheckedText() const;

  signals:
    // The usual selection-change notification, sent after each toggle.
    void selChange();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QStandardItemModel* items_;
    int pressedRow_ = -1;  // the item a press in the open list went to
};

}  // namespace tandrel
