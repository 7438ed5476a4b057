#pragma once
// Where the application object's messages go: message boxes, or standard error for tests and
// head-less runs (TANDREL_MESSAGES=stderr), where a box would wait for a click nobody makes.

#include <QString>
#include <memory>

class QWidget;

namespace tandrel {

struct AppMessage {
    enum class Icon { kNone, kInformation, kWarning, kError, kQuestion };
    int textId = 0;  // the string-table id the text came from (0: none)
    QString text;
    QString caption;
    Icon icon = Icon::kNone;
};

// The buttons of a question; Ask returns true for Yes or OK.
enum class AskButtons { kYesNo, kOkCancel };

class AppMessageSink {
  public:
    virtual ~AppMessageSink() = default;
    virtual void Show(const AppMessage& message, QWidget* owner) = 0;
    virtual bool Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) = 0;
};

// Message boxes on the screen.
class BoxMessageSink : public AppMessageSink {
  public:
    void Show(const AppMessage& message, QWidget* owner) override;
    bool Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) override;
};

// One line per message on standard error: "message <id> <icon>: <text>". Questions are
// printed the same way and answered by TANDREL_ANSWER ("no" says No or Cancel; anything else
// Yes or OK), so a head-less run never waits for a click.
class StderrMessageSink : public AppMessageSink {
  public:
    void Show(const AppMessage& message, QWidget* owner) override;
    bool Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) override;
    static QString Line(const AppMessage& message);
};

// The sink TANDREL_MESSAGES asks for: "stderr", else message boxes.
std::unique_ptr<AppMessageSink> MakeMessageSink();

}  // namespace tandrel
