#pragma once
// What the connection dialog tests share: an application object in an isolated registry and
// runtime folder with discovery off, a message sink that records, and a simulated NAS.

#include "api/session/nas_session.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/nas_simulator.h"
#include "ui/app/message_sink.h"

namespace tandrel::test {

inline constexpr const char* kUser = "alice";
inline constexpr const char* kPassword = "s3cret pass&word";

// Records every message shown through the application object; questions answer `answer`.
class RecordingAppSink : public AppMessageSink {
  public:
    void Show(const AppMessage& message, QWidget* owner) override;
    bool Ask(const AppMessage& message, AskButtons buttons, QWidget* owner) override;

    std::vector<int> ids;
    bool answer = true;
};

// The sink installed by RunDialogTests.
RecordingAppSink& Messages();

// A simulated NAS with the test account; HTTPS with a self-signed certificate made at start.
std::unique_ptr<sim::NasSimulator> StartSim(sim::SimConfig config = {});
NasConnection SimConnection(const sim::NasSimulator& nas, bool https = false);
std::vector<std::string> Acts(const sim::NasSimulator& nas);
// A loopback port nothing listens on (just released).
int UnusedPort();

// Calls `act` once a modal window of type T is active (polled from the event loop), so a test
// can answer a window that a call it makes next will open and wait for.
template <typename T>
void WhenModal(std::function<void(T*)> act);
void WhenModalWidget(std::function<bool(QWidget*)> act);
// Drops the waits that never met their window (call after each test: they refer to its locals).
void CancelModalWaits();

template <typename T>
void WhenModal(std::function<void(T*)> act) {
    WhenModalWidget([act](QWidget* w) {
        T* typed = qobject_cast<T*>(w);
        if (!typed) return false;
        act(typed);
        return true;
    });
}

// main(): isolates the program (registry, runtime folder, discovery off), makes the application
// object with the recording sink and runs the Qt Test object.
int RunDialogTests(int argc, char** argv, const std::function<int(int, char**)>& run);

}  // namespace tandrel::test

#define TANDREL_DIALOG_TEST_MAIN(TestClass)                                      \
    int main(int argc, char** argv) {                                            \
        return tandrel::test::RunDialogTests(argc, argv, [](int ac, char** av) { \
            TestClass test;                                                      \
            return QTest::qExec(&test, ac, av);                                  \
        });                                                                      \
    }
