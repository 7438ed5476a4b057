/*
 * Asks for the name of a new filter and lets OK be pressed only while the field has text; the
 * caller reads name() afterwards, as nothing is stored or sent here.
 */
#include "ui/rss/rss_filter_create_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/rss/rss_texts.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {

CRssFilterCreateDlg::CRssFilterCreateDlg(QWidget* parent) : CBaseDlg(parent) {
    setWindowTitle(UiText(rss_text::kCreateCaption));
    name_ = new QLineEdit(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(UiText(rss_text::kName) + QStringLiteral(": "), this));
    row->addWidget(name_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    ok_ = AddOkCancelRow(layout);
    // textChanged does not fire for the field's initial empty text, so OK has to start disabled
    // explicitly.
    ok_->setEnabled(false);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    resize(DluToPixelsX(font(), 237), sizeHint().height());
}

QString CRssFilterCreateDlg::name() const {
    return name_->text();
}

}  // namespace tandrel
