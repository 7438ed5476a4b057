#pragma once
// Desktop notices of the Downloads panel (a task finished). Tests install their own.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "ui/desktop/notification_service.h"

class QWidget;

namespace tandrel {

class TaskNotifier {
  public:
    virtual ~TaskNotifier() = default;
    virtual void Notify(const QString& title, const QString& text) = 0;
};

// A small frameless window in the bottom-right corner of the screen that closes itself after a
// few seconds; a newer notice replaces the one still shown.
class CornerNotifier : public TaskNotifier {
  public:
    static constexpr int kShownMs = 6000;

    ~CornerNotifier() override;
    void Notify(const QString& title, const QString& text) override;

  private:
    QPointer<QWidget> shown_;
};

// The notice through the desktop's notification service; a click on it calls `activated` where
// the service offers clicks. A newer notice replaces the one still shown.
class DesktopTaskNotifier : public TaskNotifier {
  public:
    explicit DesktopTaskNotifier(std::function<void()> activated);
    void Notify(const QString& title, const QString& text) override;

  private:
    NotificationService service_;
    bool clickable_;
};

// The desktop's notification service when one runs, else the corner window.
std::unique_ptr<TaskNotifier> MakeTaskNotifier(std::function<void()> activated);

}  // namespace tandrel
