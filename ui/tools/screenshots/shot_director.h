/*
 * Declares a state machine that turns one scene into pictures. step_ holds the current moment, and
 * the private Tick methods, split by kind of window, share it. Windows are remembered between
 * ticks through guarded pointers, while the upload item and jobs behind them are owned here. The
 * constructor is the only public entry.
 */
#pragma once
// Walks the running client from start-up to each moment of a scene and writes the pictures.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <vector>

#include "api/upload/upload_job.h"
#include "ui/tools/screenshots/shot_scene.h"
#include "ui/tools/screenshots/shot_writer.h"

class QWidget;

namespace tandrel {
class COrnellApp;
namespace sim {
class NasSimulator;
}

class CLinkAskDlg;
class CTaskContentAskDlg;
struct UploadItem;
class CTUploadSheet;

namespace shots {

class ShotDirector : public QObject {
  public:
    // The scene is copied into scene_, but app, writer and the nas vector are kept as references,
    // so those three must outlive the director.
    ShotDirector(COrnellApp& app, const Scene& scene, ShotWriter& writer,
                 std::vector<std::unique_ptr<sim::NasSimulator>>& nas);

  private:
    enum class Step {
        kStart,
        kWizardManual,
        kWizardCloud,
        kWizardDone,
        kListShown,
        kDetails,
        kFiles,
        kCloseQuestion,
        kFileDialog,
        kSmallDialogs,
        kOffline,
        kWaiting,
        kChooser,
        kAddLinks,
        kAddTorrents,
        kContent,
        kUploadMode,
        kUploadAutoWork,
        kUploadManualStart,
        kUploadManualWork,
        kPreferences,
        kSearchRunning,
        kSearchFinished,
        kRssFeeds,
        kRssItems,
        kRssFilters,
        kWaitEnding,
        kSearchWaiting,
        kWaitWindowEnding,
        kSpeedRunning,
        kDone
    };

    void Tick();
    void TickWizard();
    void TickPages();
    bool Save(QWidget* widget, const QString& name);
    bool SaveWithWaitWindow(QWidget* window, QWidget* wait, const QString& name);
    void OpenChooser(QWidget* window);
    void OpenAddDialog(QWidget* window);
    void OpenContentDialog(QWidget* window);
    void StartUploadWizard(QWidget* window, const QStringList& items);
    void TickUploadWizard(QWidget* window);
    bool ResultSettled(CTUploadSheet* sheet);
    void TickPreferences();
    void TickSearch(QWidget* window);
    void TickRss(QWidget* window);
    void TickWaitWindow(QWidget* window);
    void TickMoreWindows(QWidget* window);
    void TickSmallDialogs(QWidget* window);
    void Finish(int code);

    COrnellApp& app_;
    Scene scene_;
    ShotWriter& writer_;
    std::vector<std::unique_ptr<sim::NasSimulator>>& nas_;
    QTimer timer_;
    // A QElapsedTimer has no valid time until it is started, so start both clocks before reading
    // their elapsed time.
    QElapsedTimer clock_;
    QElapsedTimer stepClock_;
    Step step_ = Step::kStart;
    // QPointer turns null once its widget is destroyed, so a later tick has to test it before use.
    QPointer<QWidget> chooser_;
    QPointer<QWidget> fileDialog_;
    QPointer<CLinkAskDlg> addDialog_;
    // UploadItem is only forward-declared here and the class declares no destructor, so code that
    // destroys a director must see the full type.
    std::unique_ptr<UploadItem> contentItem_;  // what the content dialog shows
    QPointer<CTaskContentAskDlg> contentDialog_;
    std::vector<std::unique_ptr<UploadJob>> uploadJobs_;
    QTemporaryDir scratch_;
    int prefsPage_ = -1;
    int smallDialog_ = 0;
    QPointer<QWidget> shownDialog_;
    bool speedSelected_ = false;
};

}  // namespace shots
}  // namespace tandrel
