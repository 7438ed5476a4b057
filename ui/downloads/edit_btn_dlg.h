#pragma once
// The search box of the Downloads panel: an edit field with a clear button. It checks its text
// every 200 ms and reports it on the third tick after the last change, so quick typing makes one
// notification.

#include <QTimer>

#include "ui/toolkit/base_dlg.h"

class QLineEdit;

namespace tandrel {

class CBaseButton;
class ImageTable;

class CEditBtnDlg : public CBaseDlg {
    Q_OBJECT

  public:
    static constexpr int kCheckIntervalMs = 200;
    static constexpr int kQuietTicks = 3;

    CEditBtnDlg(const ImageTable& images, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    CBaseButton* clearButton() const { return clear_; }
    QString text() const;
    // Escape in the box (QDialog's reject) clears the text; the box is part of the panel and
    // never hides.
    void reject() override;

  signals:
    // The text settled (WM_SEARCH_TEXT).
    void searchText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnTextChanged(const QString& text);
    void OnTick();

    QLineEdit* edit_;
    CBaseButton* clear_;
    QTimer timer_;
    bool changed_ = false;
    int ticks_ = 0;
};

}  // namespace tandrel
