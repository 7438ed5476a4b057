#pragma once
// The main window of this build until the real main frame arrives: it answers for the program
// (title, icon, the instance probe through the application object) and takes the hand-off
// items that second starts queue, listing them.

#include <QMainWindow>
#include <atomic>
#include <memory>

class QListWidget;

namespace tandrel {

class COrnellApp;
class HandOffWatcher;

class CPlaceholderFrame : public QMainWindow {
    Q_OBJECT

  public:
    explicit CPlaceholderFrame(COrnellApp& app);
    ~CPlaceholderFrame() override;

    // The items taken so far, without their kind tags.
    QStringList ReceivedItems() const;

  public slots:
    // Takes one item from the hand-off buffer (posted by the watcher).
    void OnHandOffPoll();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    COrnellApp& app_;
    QListWidget* received_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> alive_{true};
    std::unique_ptr<HandOffWatcher> watcher_;
};

}  // namespace tandrel
