#pragma once
// Shared pieces of the Downloads panel tests: task records, a message sink that records, a
// notifier that records, and an application object on a temporary registry.

#include <QApplication>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "api/families/task_records.h"
#include "tests/mainframe/modal_driver.h"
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
