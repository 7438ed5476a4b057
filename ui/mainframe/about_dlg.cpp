/*
 * Fills the dialog once, in its constructor, with texts and the icon taken from the string and
 * image tables. The version label is also the only store of its text, so versionText() returns
 * exactly what is shown.
 */
#include "ui/mainframe/about_dlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/strings/string_table.h"
#include "ui/app/updater_launch.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/image_table.h"

namespace tandrel {
namespace {

constexpr int kTextVersion = 9100;
constexpr int kIconSide = 48;

}  // namespace

// Drops each '&' that has a character after it and copies that character unchanged: "&About" gives
// "About" and "A && B" gives "A & B". An '&' at the very end stays.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('&') && at + 1 < text.size()) ++at;
        plain += text[at];
    }
    return plain;
}

CAboutDlg::CAboutDlg(QWidget* parent) : CBaseDlg(parent) {
    setWindowTitle(WithoutMnemonic(QString::fromStdU16String(LoadText(common_text::kAbout))));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(AppIconResource()).pixmap(kIconSide, kIconSide));
    version_ =
        new QLabel(QString::fromStdU16String(LoadText(kTextVersion, FileVersionText())), this);
    version_->setObjectName(QStringLiteral("versionText"));
    auto* ok = new QPushButton(QString::fromStdU16String(LoadText(common_text::kOk)), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    SetOkButton(ok);

    // Made without a parent: addLayout() below hands this row and the button row to the dialog's
    // layout, which then owns them.
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(version_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
}

QString CAboutDlg::versionText() const {
    return version_->text();
}

}  // namespace tandrel
