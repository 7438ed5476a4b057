/*
 * Builds the fixed catalogue of scenes and the list of scenes to picture again in other languages,
 * and finds a scene by its name. Both lists are built on the first call and never change
 * afterwards, so callers can keep references and pointers into them. Names are the keys that tie
 * it together: checkedAs, the translated list and FindScene all refer to a scene by its exact
 * text, which the compiler cannot check.
 */
#include "ui/tools/screenshots/shot_scene.h"

namespace tandrel::shots {

// The lambda lets the list be filled step by step and still end up const. It runs once, on the
// first call, and the order of the push_back calls is the order callers see.
const std::vector<Scene>& AllScenes() {
    static const std::vector<Scene> scenes = [] {
        std::vector<Scene> list;
        Scene none;
        none.name = QStringLiteral("no-nas");
        none.caption = QStringLiteral("first start: no NAS saved yet, the add-NAS wizard opens");
        // The nas list stays empty here, which is what makes this a first start.
        none.wizard = true;
        list.push_back(none);

        Scene one;
        one.name = QStringLiteral("one-nas");
        one.caption = QStringLiteral("one NAS connected, a BitTorrent task selected");
        // The length of this list is the number of units. SceneNas{} is one unit with sample data,
        // no generated tasks and a login that is answered.
        one.nas = {SceneNas{}};
        // Names a scene that is added further down. That works because only the text is stored
        // here and nothing looks it up while the list is being built.
        one.checkedAs = QStringLiteral("one-nas-default-size");
        list.push_back(one);

        // Copies the finished scene, so its NAS comes along and only the differences are set. A
        // copy needs a new name before it is added, since FindScene returns the first match and
        // the name is also the picture's file name.
        Scene small = one;
        small.name = QStringLiteral("one-nas-default-size");
        small.caption = QStringLiteral(
            "one NAS in a window of the first start's size (then the task's files, the close "
            "question and a file dialog)");
        small.defaultSize = true;
        small.moreWindows = true;
        // The copy inherited checkedAs, which holds this scene's own name. Left in place, checking
        // runs would leave out both scenes and the pair would not be checked at all.
        small.checkedAs.clear();
        list.push_back(small);

        Scene three;
        three.name = QStringLiteral("three-nas");
        three.caption = QStringLiteral("three NAS units, one tab each");
        three.nas = {SceneNas{}, SceneNas{}, SceneNas{}};
        list.push_back(three);

        Scene offline;
        offline.name = QStringLiteral("nas-offline");
        offline.caption =
            QStringLiteral("the NAS stopped answering: why, the next try by itself, Reconnect now");
        offline.nas = {SceneNas{}};
        offline.goOffline = true;
        list.push_back(offline);

        Scene slow;
        slow.name = QStringLiteral("waiting-for-nas");
        slow.caption = QStringLiteral("the NAS is slow to answer a Start: Cancel is offered");
        slow.nas = {SceneNas{}};
        slow.slowStart = true;
        list.push_back(slow);

        Scene login;
        login.name = QStringLiteral("waiting-for-login");
        login.caption = QStringLiteral("the NAS takes the login and does not answer: Cancel");
        // The values go by position in SceneNas: sample data, 0 generated tasks, silentLogin. A
        // field added or moved there changes what this line means.
        login.nas = {SceneNas{true, 0, true}};
        list.push_back(login);

        Scene folders;
        folders.name = QStringLiteral("folder-chooser");
        folders.caption = QStringLiteral("the NAS folder chooser, a share opened");
        folders.nas = {SceneNas{}};
        folders.folderChooser = true;
        list.push_back(folders);

        Scene add;
        add.name = QStringLiteral("add-dialog");
        add.caption =
            QStringLiteral("the Add Download Task dialog: a list of links, torrent files");
        add.nas = {SceneNas{}};
        add.addDialog = true;
        list.push_back(add);

        Scene content;
        content.name = QStringLiteral("content-dialog");
        content.caption =
            QStringLiteral("the content dialog: the files of a new torrent, one left out");
        content.nas = {SceneNas{}};
        content.contentDialog = true;
        list.push_back(content);
        Scene upload;
        upload.name = QStringLiteral("upload-wizard");
        upload.caption = QStringLiteral(
            "the several-torrent wizard: how to add, the result of auto add, the manual check");
        upload.nas = {SceneNas{}};
        upload.uploadWizard = true;
        list.push_back(upload);
        Scene prefs;
        prefs.name = QStringLiteral("preferences");
        prefs.caption = QStringLiteral("the preferences sheet, one picture per page");
        prefs.nas = {SceneNas{}};
        prefs.preferences = true;
        list.push_back(prefs);
        Scene search;
        search.name = QStringLiteral("search");
        search.caption =
            QStringLiteral("torrent search: results while the NAS searches, then all of them");
        search.nas = {SceneNas{}};
        search.search = true;
        search.defaultSize = true;
        list.push_back(search);
        Scene searchWait;
        searchWait.name = QStringLiteral("waiting-for-search");
        searchWait.caption = QStringLiteral("a search started: waiting until the NAS lists it");
        searchWait.nas = {SceneNas{}};
        searchWait.searchWait = true;
        list.push_back(searchWait);
        Scene rss;
        rss.name = QStringLiteral("rss");
        rss.caption = QStringLiteral("RSS: the feeds overview, a feed's items, the filter manager");
        rss.nas = {SceneNas{}};
        rss.rss = true;
        rss.defaultSize = true;
        list.push_back(rss);
        Scene updater;
        updater.name = QStringLiteral("skyren");
        updater.caption = QStringLiteral("the updater: check, alert, release notes, download");
        // No unit is listed, because the updater's windows are pictured without the main window.
        updater.updater = true;
        list.push_back(updater);

        Scene dialogs;
        dialogs.name = QStringLiteral("small-dialogs");
        dialogs.caption = QStringLiteral(
            "the small dialogs: About, the remove question, a new feed, a new filter, a new "
            "folder, the double-click NAS");
        dialogs.nas = {SceneNas{}};
        dialogs.smallDialogs = true;
        list.push_back(dialogs);
        Scene speed;
        speed.name = QStringLiteral("speed-graph");
        speed.caption = QStringLiteral(
            "the Speed tab of a busy NAS: the schedule's limit (dashed) takes hold at 09:00");
        // By position: sample data, 60 generated tasks, a login that is answered, and busy, which
        // keeps those tasks moving so that the graph has something to draw.
        speed.nas = {SceneNas{true, 60, false, true}};
        speed.speedGraph = true;
        list.push_back(speed);
        // Keeps the busy NAS and speedGraph from the copy. checkedAs stays empty, so this scene is
        // checked in its own right.
        Scene speedTask = speed;
        speedTask.name = QStringLiteral("speed-graph-task");
        speedTask.caption = QStringLiteral("the Speed tab with a task selected: its own lines");
        speedTask.speedTask = true;
        list.push_back(speedTask);
        // Copied from speed and not from speedTask, so no task is selected and the texts match the
        // scene named in checkedAs.
        Scene speedDark = speed;
        speedDark.name = QStringLiteral("speed-graph-dark");
        speedDark.caption = QStringLiteral("the Speed tab in a dark palette");
        speedDark.dark = true;
        // Its texts are the light one's: the check looks at those once.
        speedDark.checkedAs = QStringLiteral("speed-graph");
        list.push_back(speedDark);

        Scene many;
        many.name = QStringLiteral("many-tasks");
        many.caption = QStringLiteral("a NAS with a few hundred tasks");
        many.nas = {SceneNas{true, 300}};
        // Matches the 300 generated tasks above. With the default of 1, a list showing its first
        // row would already count as ready. Change both numbers together, or the list may never
        // reach the count.
        many.rowsWanted = 300;
        list.push_back(many);
        return list;
    }();
    return scenes;
}

// Each entry pairs a language with a scene name, so a scene may appear several times: one-nas is
// listed for three languages. Renaming a scene above means changing its entries here too.
const std::vector<TranslatedScene>& TranslatedScenes() {
    static const std::vector<TranslatedScene> scenes = {
        {QStringLiteral("DEU"), QStringLiteral("one-nas")},
        {QStringLiteral("JPN"), QStringLiteral("one-nas")},
        {QStringLiteral("RUS"), QStringLiteral("one-nas")},
        // The first start's size in German and Japanese: the main window, the close question,
        // the file dialog, the search results and the RSS items.
        {QStringLiteral("DEU"), QStringLiteral("one-nas-default-size")},
        {QStringLiteral("JPN"), QStringLiteral("one-nas-default-size")},
        {QStringLiteral("DEU"), QStringLiteral("search")},
        {QStringLiteral("JPN"), QStringLiteral("search")},
        {QStringLiteral("DEU"), QStringLiteral("rss")},
        {QStringLiteral("JPN"), QStringLiteral("rss")},
        {QStringLiteral("FIN"), QStringLiteral("add-dialog")},
        {QStringLiteral("FIN"), QStringLiteral("preferences")},
    };
    return scenes;
}

// Compares the whole name, case included. An unknown or empty name gives nullptr, so callers must
// test the result.
const Scene* FindScene(const QString& name) {
    // The loop variable has to stay a reference: the address returned is that of the element in
    // the static list, while a copy would be gone once the function returns.
    for (const Scene& scene : AllScenes()) {
        if (scene.name == name) return &scene;
    }
    return nullptr;
}

}  // namespace tandrel::shots
