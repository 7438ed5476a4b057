#pragma once
// Shared pieces of the Downloads panel tests: task records, a message sink that records, a
// notifier that records, and an application object on a temporary registry.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "api/families/task_records.h"
#include "ui/app/message_sink.h"
#include "ui/downloads/task_notifier.h"

namespace tandrel::testing {

TaskRecord Task(const std::u16string& key, const std::u16string& name, const std::u16string& status,
                const std::u16string& percent = u"10.0",
                const std::u16string& download = u"1 MB/s");

// `count` tasks "t0" ... with ids 1..count (every tenth an HTTP task "HF<n>").
std::vector<TaskRecord> ManyTasks(int count);

class RecordingMessages : public AppMessageSink {
  public:
    void Show(const AppMessage& message, QWidget*) override { shown.push_back(message.textId); }
    bool Ask(const AppMessage& message, AskButtons, QWidget*) override {
        shown.push_back(message.textId);
        return true;
    }
    static std::vector<int> shown;
};

// Hands the first modal dialog of type `Dialog` that opens while it lives to `handle`. It looks
// again and again: a dialog may open only after the waits that come before it.
template <class Dialog>
class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(Dialog*)> handle) : handle_(std::move(handle)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer_.stop();
            handled = true;
            handle_(dialog);
        });
        timer_.start();
    }
    bool handled = false;

  private:
    std::function<void(Dialog*)> handle_;
    QTimer timer_;
};

class RecordingNotifier : public TaskNotifier {
  public:
    explicit RecordingNotifier(QStringList* texts) : texts_(texts) {}
    void Notify(const QString&, const QString& text) override { texts_->push_back(text); }

  private:
    QStringList* texts_;
};

// Points the registry and runtime folder at a temporary folder and installs the recording
// message sink; call from main before the tests run.
void PrepareEnvironment(const QString& folder);
void InstallRecordingMessages();

}  // namespace tandrel::testing
