/*
 * Carries out a job by its item count: a lone item is uploaded and added directly, several go
 * through the modal wizard, whose outcome decides whether anything is left to add.
 */
#include "ui/adding/upload_flow.h"

#include <QDialog>

#include "api/upload/upload_job.h"
#include "ui/adding/t_upload_sheet.h"

namespace tandrel {

void RunUploadJob(QWidget* owner, UploadJob& job, ContentAsker* asker) {
    const std::size_t count = job.items().size();
    if (count == 1) {
        RunSingleItem(job, asker);
    } else if (count > 1) {
        RunSeveralItems(owner, job, asker);
    }
}

void RunSingleItem(UploadJob& job, ContentAsker* asker) {
    job.RunUploads(true);
    job.AddUploaded(true, asker);
}

bool RunSeveralItems(QWidget* owner, UploadJob& job, ContentAsker* asker) {
    CTUploadSheet sheet(job);
    // A wizard that was not accepted ends here, before the add step.
    if (sheet.Run(owner) != QDialog::Accepted) return false;
    // In auto add the work added everything already.
    if (sheet.manualCheck()) job.AddUploaded(true, asker);
    return true;
}

}  // namespace tandrel
