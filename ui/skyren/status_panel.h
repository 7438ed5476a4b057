#pragma once
// The body shared by the check and download windows: a picture, a bold first line, a progress
// bar and a second line that shows only in the end states, over one button (and the buttons a
// window adds after it).

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tandrel::skyren {

class StatusPanel {
  public:
    // Builds the controls into `dialog` (a CBaseDlg) with `first` as the bold line and `button`
    // as the only button.
    StatusPanel(QWidget* dialog, const QString& first, const QString& button);

    // A further button, right of the others.
    QPushButton* AddButton(const QString& text);

    void SetProgress(int percent);
    // The end state: the bar hides, both lines show; `error` switches to the error picture.
    void ShowEnd(const QString& first, const QString& second, bool error);

    QPushButton* button() const { return button_; }
    QLabel* firstLine() const { return first_; }
    QLabel* secondLine() const { return second_; }
    QProgressBar* bar() const { return bar_; }

  private:
    QLabel* picture_;
    QLabel* first_;
    QProgressBar* bar_;
    QLabel* second_;
    QPushButton* button_;
    QWidget* dialog_;
    QHBoxLayout* buttons_;
};

}  // namespace tandrel::skyren
