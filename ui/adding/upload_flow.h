#pragma once
// The ways an UploadJob is carried out in the windows: one torrent straight into the content
// dialog, several through the wizard.

class QWidget;

namespace tandrel {

class ContentAsker;
class UploadJob;

// Picks the flow by the number of items: none does nothing, one the single-item flow, more the
// wizard. `asker` opens the content dialog for a torrent (the caller's CTaskContentAskDlg).
void RunUploadJob(QWidget* owner, UploadJob& job, ContentAsker* asker);

// Uploads the one item with messages and, when that worked, asks about its contents (the job's
// check-contents default is true unless the caller changed it).
void RunSingleItem(UploadJob& job, ContentAsker* asker);

// The wizard; after Finish in manual check the add step runs here, on the UI thread, with
// messages: ticked torrents go to `asker` one after the other, the others are added directly.
// True when the wizard ended with Finish.
bool RunSeveralItems(QWidget* owner, UploadJob& job, ContentAsker* asker);

}  // namespace tandrel
