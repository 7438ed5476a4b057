#pragma once
// The in-place number editor of CEditListCtrl: red while its text is not a count from 1 to 99;
// Enter, Escape and losing the focus all ask the list to commit.

#include <QLineEdit>

namespace tandrel {

class CLstEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit CLstEdit(QWidget* parent = nullptr);

    // Digits 0 to 9 only, value 1 to 99 ("07" counts as 7).
    static bool IsValidText(const QString& text);
    bool IsTextValid() const { return IsValidText(text()); }

  signals:
    void commitRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void ShowValidity();
};

}  // namespace tandrel
