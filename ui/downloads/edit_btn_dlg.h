#pragma once
// The search box of the Downloads panel: an edit field with a clear button. It reports its text
// 600 ms after the last change, so quick typing makes one notification; an untouched box keeps
// no timer running.

#include <QTimer>

#include "ui/toolkit/base_pane.h"

class QLineEdit;

namespace tandrel {

class CBaseButton;
class ImageTable;

class CEditBtnDlg : public CBasePane {
    Q_OBJECT

  public:
    static constexpr int kQuietMs = 600;

    CEditBtnDlg(const ImageTable& images, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    CBaseButton* clearButton() const { return clear_; }
    QString text() const;

  signals:
    // The text settled (WM_SEARCH_TEXT).
    void searchText(const QString& text);

  protected:
    // Escape in the box clears the text; the box is part of the panel and never hides.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnTextChanged(const QString& text);

    QLineEdit* edit_;
    CBaseButton* clear_;
    QTimer settled_;  // single shot, restarted by every change
};

}  // namespace tandrel
