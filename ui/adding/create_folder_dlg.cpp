/*
 * Asks for a folder name and, on OK, sends the create request while the dialog is still open.
 * Success closes it as accepted; a cancelled request or a lost connection closes it as rejected,
 * and after other failures it stays open for another try.
 */
#include "ui/adding/create_folder_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/bodies/folder_bodies.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTitle = 244;
constexpr int kTextNewName = 245;
constexpr int kTextCreateFailed = 247;

}  // namespace

CCreateFolderDlg::CCreateFolderDlg(NasSession& session, const QString& parentPath, QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      scope_(new RequestScope(session, this)),
      parentPath_(parentPath) {
    setWindowTitle(UiText(kTextTitle));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(UiText(kTextNewName), this);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    label->setBuddy(name_);
    row->addWidget(label);
    row->addWidget(name_, 1);
    layout->addLayout(row);
    ok_ = AddOkCancelRow(layout);
    ok_->setEnabled(false);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
}

QString CCreateFolderDlg::name() const {
    return name_->text();
}

void CCreateFolderDlg::accept() {
    // accept() is a public slot and can be called without the button, so the empty name is refused
    // here too.
    if (name_->text().isEmpty()) return;
    const std::u16string body =
        CreateDirBody(parentPath_.toStdU16String(), name_->text().toStdU16String());
    const ScopedRun created = scope_->Run(RequestKind::CreateDir, args::Text{body}, nullptr, false);
    // Checked before anything else: the dialog can go away while the request runs, and then no
    // member may be touched.
    if (created.gone) return;
    if (created) {
        CBaseDlg::accept();
        return;
    }
    if (created.cancelled) {
        // Set before reject(), so that the caller can tell a wait given up from a plain Cancel
        // once the dialog closes.
        createCancelled_ = true;
        reject();
        return;
    }
    if (COrnellApp* app = COrnellApp::instance()) {
        app->ShowMessage(kTextCreateFailed, UiText(kTextCreateFailed), AppMessage::Icon::kError,
                         UiText(text_id::kAppTitle), this);
    }
    // Without a connection another try cannot succeed, so the dialog closes once the message has
    // been shown.
    if (!session_.IsConnected()) reject();
}

}  // namespace tandrel
