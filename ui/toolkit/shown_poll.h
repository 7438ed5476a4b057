#pragma once
// A pane's poll that runs only while the pane is on screen: when the pane shows, the timer
// starts and the pane is polled at once; when it hides (another page, a minimized window, the
// NAS away) the timer stops. Stop() ends it for good (the pane is closing).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace tandrel {

class ShownPoll : public QObject {
  public:
    // Watches `pane`, which owns this object and `timer`; `tick` is what the timer runs.
    ShownPoll(QWidget* pane, QTimer& timer, std::function<void()> tick);

    void Stop();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The timer is usually a member of the pane, gone before the base destructor hides a shown
    // pane (a top-level widget, a dialog) and sends one last Hide through this filter.
    QPointer<QTimer> timer_;
    std::function<void()> tick_;
    bool stopped_ = false;
};

}  // namespace tandrel
