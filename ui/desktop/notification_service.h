#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the session bus): the
// one client the finished-task notice and the updater's alert share.

#include <QObject>
#include <QString>
#include <QStringList>

namespace tandrel {

struct DesktopNotice {
    QString appName = QStringLiteral("Tandrel");
    QString summary;
    QString body;
    // Pairs of action key and label; the key "default" is a click on the notice itself.
    QStringList actions;
    int timeoutMs = -1;  // -1: the service's own time
};

class NotificationService : public QObject {
    Q_OBJECT

  public:
    static inline const QString kDefaultAction = QStringLiteral("default");

    // Listens to the service's signals for notices shown through this object.
    explicit NotificationService(QObject* parent = nullptr);

    // True when the session bus has the service and it has `capability` (none: any service).
    static bool Available(const QString& capability = {});

    // Shows `notice`, replacing the one this object showed before. The service's id, or 0 when it
    // could not be shown.
    uint Show(const DesktopNotice& notice);

  signals:
    // For a notice this object showed.
    void actionInvoked(uint id, const QString& action);
    void closed(uint id);

  private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

  private:
    bool Mine(uint id) const;

    QList<uint> shown_;
};

}  // namespace tandrel
