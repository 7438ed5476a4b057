#include "ui/rss/rss_add_dlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/bodies/rss_bodies.h"
#include "api/session/nas_session.h"
#include "ui/rss/rss_texts.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

CRSSAddDlg::CRSSAddDlg(NasSession& session, int nasIndex, bool add, const QString& feedId,
                       const QString& title, const QString& url, QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      nasIndex_(nasIndex),
      feedId_(feedId),
      scope_(new RequestScope(session, this)) {
    setWindowTitle(UiText(add ? rss_text::kAddCaption : rss_text::kEdit));
    title_ = new QLineEdit(title, this);
    url_ = new QLineEdit(url, this);
    auto* form = new QFormLayout;
    form->addRow(UiText(rss_text::kNameLabel), title_);
    form->addRow(UiText(rss_text::kUrlLabel), url_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    ok_ = AddOkCancelRow(layout);
    resize(DluToPixelsX(font(), 221), sizeHint().height());
}

QString CRSSAddDlg::title() const {
    return title_->text();
}

QString CRSSAddDlg::url() const {
    return url_->text();
}

void CRSSAddDlg::accept() {
    if (feedId_.isEmpty()) {
        CBaseDlg::accept();
        return;
    }
    const std::u16string body =
        RssFeedEditBody(feedId_.toStdU16String(), title().toStdU16String(), url().toStdU16String());
    const RequestScope::Life alive = scope_->life();
    if (scope_->Run(RequestKind::RssFeedEdit, args::Text{body}, nullptr, true) && alive)
        CBaseDlg::accept();
}

}  // namespace tandrel
