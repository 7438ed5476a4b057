#pragma once
// The corner window of the desktop alert: a narrow caption with the title, a bold line and a
// text, "Detail" and "Close". It slides up into the bottom-right corner, is slightly
// transparent, and closes by itself after its time unless the pointer rests on it.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "ui/skyren/desktop_alert.h"

class QPushButton;

namespace tandrel::skyren {

// The content: title 115, text 116, the two buttons.
class CSkyrenDesktopAlertDlg : public QWidget {
    Q_OBJECT

  public:
    CSkyrenDesktopAlertDlg(const QString& product, QWidget* parent);
    QPushButton* detailButton() const { return detail_; }
    QPushButton* closeButton() const { return close_; }

  private:
    QPushButton* detail_;
    QPushButton* close_;
};

class CSkyrenDesktopAlertWnd : public DesktopAlert {
    Q_OBJECT

  public:
    explicit CSkyrenDesktopAlertWnd(std::chrono::milliseconds autoClose);
    ~CSkyrenDesktopAlertWnd() override;

    void Show(const QString& product) override;
    QWidget* window() const { return window_; }
    CSkyrenDesktopAlertDlg* content() const { return content_; }

  private:
    void Finish(bool detail);

    std::chrono::milliseconds autoClose_;
    QPointer<QWidget> window_;
    CSkyrenDesktopAlertDlg* content_ = nullptr;
    QTimer timer_;
    bool finished_ = false;
};

}  // namespace tandrel::skyren
