#pragma once
// The upload's add step asks about a torrent's contents with the content dialog.

#include <QPointer>
#include <QWidget>

#include "api/upload/upload_job.h"

namespace tandrel {

class NasSession;

class ContentDialogAsker : public ContentAsker {
  public:
    ContentDialogAsker(QWidget* owner, NasSession& session) : owner_(owner), session_(session) {}

    // Modal; true when the dialog added the task.
    bool AskContents(UploadItem& item, const std::u16string& defaultFolder) override;

  private:
    QPointer<QWidget> owner_;
    NasSession& session_;
};

}  // namespace tandrel
