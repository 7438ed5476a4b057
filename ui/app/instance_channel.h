#pragma once
// The local socket through which a second start finds the running tandrel and talks to it, and
// the updater asks it to close. One text line per request:
//   "11055"  probe: the running instance answers "11055" and comes to the front;
//   "11064"  resume: new items wait in the hand-off buffer (no answer);
//   "close"  close the main window (no answer).
// The socket lives in the private runtime folder, next to the single-instance lock.

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <memory>

namespace tandrel {

inline constexpr char kProbeRequest[] = "11055";
inline constexpr char kResumeRequest[] = "11064";
inline constexpr char kCloseRequest[] = "close";

class InstanceServer : public QObject {
    Q_OBJECT

  public:
    explicit InstanceServer(QObject* parent = nullptr);

    // Listens at `path`, replacing a socket file a crashed run left there (call only while
    // holding the single-instance lock). Only this user may connect.
    bool Listen(const QString& path, QString* error = nullptr);
    QString path() const;

  signals:
    void probed();
    void resumeRequested();
    void closeRequested();

  private:
    void OnConnection();

    QLocalServer server_;
};

// The client side, for the second start and the updater. Blocking, with short time-outs.
class InstanceClient {
  public:
    // Connects to `path`, trying for up to `connectMs` while the running instance may still be
    // starting up.
    bool Connect(const QString& path, int connectMs);
    // Sends the probe; true when the answer says a tandrel main window is there.
    bool Probe(int answerMs = 500);
    bool SendResume();
    bool SendClose();

  private:
    bool Send(const char* request);

    QLocalSocket* socket_ = nullptr;
    std::unique_ptr<QLocalSocket> owned_;
};

}  // namespace tandrel
