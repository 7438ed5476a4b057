#pragma once
// The tray icon, where the desktop has a tray: its tool tip tells each connected NAS's download and
// upload speeds, its menu the same with a sparkline of the last minutes (where the desktop shows
// menu icons), shows the window and quits; a click shows the window.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStringList>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tandrel {

class CTrayIcon : public QObject {
    Q_OBJECT

  public:
    explicit CTrayIcon(QObject* parent = nullptr);
    ~CTrayIcon() override;

    // The tool tip: the product's name, then one line per connected NAS.
    void SetSpeedLines(const QStringList& lines);
    QString toolTip() const;

    // One line of the menu per connected NAS, above Show.
    struct NasEntry {
        QString text;
        QPixmap sparkline;
    };
    void SetNasEntries(const QList<NasEntry>& entries);
    const QList<QAction*>& nasActions() const { return nasActions_; }

    QMenu* menu() const { return menu_; }
    QAction* showAction() const { return show_; }
    QAction* quitAction() const { return quit_; }

  signals:
    void showRequested();
    void quitRequested();

  private:
    QMenu* menu_ = nullptr;
    QAction* show_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* nasSeparator_ = nullptr;
    QList<QAction*> nasActions_;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace tandrel
