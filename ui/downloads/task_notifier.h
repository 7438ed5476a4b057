#pragma once
// Desktop notices of the Downloads panel (a task finished). Tests install their own.

#include <QPointer>
#include <QString>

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

}  // namespace tandrel
