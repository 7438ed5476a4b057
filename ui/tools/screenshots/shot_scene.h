#pragma once
// One state of the windowed client to picture: the simulated NAS units it needs, and how to get
// from start-up to the moment worth a screenshot.

#include <QString>
#include <vector>

namespace tandrel::shots {

struct SceneNas {
    bool sampleData = true;
    int generatedTasks = 0;
    bool silentLogin = false;  // takes the login and never answers: the login's window stays
    bool busy = false;         // the generated tasks all move, on the speed scenes' fast clock
};

struct Scene {
    QString name;                // also the file name, without ".png"
    QString caption;             // one line for the README's list
    std::vector<SceneNas> nas;   // saved and connected at start, in slot order
    bool goOffline = false;      // the first NAS stops answering once its list is shown
    int rowsWanted = 1;          // the first page's list must show this many rows
    bool wizard = false;         // picture the add-NAS wizard's pages (no NAS saved)
    bool slowStart = false;      // the first NAS stays silent on Start: the waiting window shows
    bool defaultSize = false;    // the window keeps the size of a first start
    bool folderChooser = false;  // picture the NAS folder chooser over the first page
    bool addDialog = false;      // picture the Add Download Task dialog in both modes
    bool contentDialog = false;  // picture the content dialog for a new multi-file torrent
    bool uploadWizard = false;   // picture the several-torrent wizard's pages
    bool preferences = false;    // picture every page of the preferences sheet
    bool search = false;         // picture the search panes: a running and a finished search
    bool searchWait = false;     // picture the wait after starting a search (the index silent)
    bool rss = false;            // picture the RSS overview, a feed's items, the filter manager
    bool updater = false;        // picture the updater's four windows (no main window)
    bool moreWindows = false;    // then the details' Files tab, the close question, a file dialog
    bool smallDialogs = false;   // picture the small dialogs one after another
    QString checkedAs;           // the check sees it as this scene (the same at the first
                                 // start's size, or the same texts); checking runs leave it out
    bool speedGraph = false;     // picture the Speed tab after minutes of a busy NAS
    bool speedTask = false;      // ... with a downloading task selected early on
    bool dark = false;           // ... in a dark palette
};

// A scene pictured again in another language (the README's translated pictures).
struct TranslatedScene {
    QString languageCode;  // "DEU"
    QString scene;
};
const std::vector<TranslatedScene>& TranslatedScenes();

// Every scene the tool renders, in the README's order.
const std::vector<Scene>& AllScenes();
const Scene* FindScene(const QString& name);

}  // namespace tandrel::shots
