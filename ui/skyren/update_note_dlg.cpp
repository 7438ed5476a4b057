/*
 * Lays out the release-notes window and lets its two buttons end it as accepted or rejected. The
 * constructor does all the work and only reads the manifest entry, without keeping it. The choice
 * travels as the dialog result: on Accepted the frame goes on to the download, otherwise it ends
 * the run.
 */
#include "ui/skyren/update_note_dlg.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/skyren/skyren_texts.h"
#include "ui/toolkit/image_table.h"

namespace tandrel::skyren {

CUpdateNoteDlg::CUpdateNoteDlg(const std::string& product, const updater::ManifestEntry& entry,
                               QWidget* parent)
    : CBaseDlg(parent) {
    setWindowTitle(SkyrenText(text::kTitle));
    setObjectName(QStringLiteral("CUpdateNoteDlg"));
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(AppIconResource()).pixmap(48, 48));
    // The values fill the text in this order: "Tandrel" and "2.1" give "A new version of Tandrel
    // (2.1) is available."
    auto* message = new QLabel(SkyrenText(text::kNewVersion, product, entry.version), this);
    message->setObjectName(QStringLiteral("newVersionText"));
    message->setWordWrap(true);
    auto* label = new QLabel(SkyrenText(text::kReleaseNotes), this);
    QFont labelFont = label->font();
    labelFont.setBold(true);
    label->setFont(labelFont);
    // A plain-text box, so markup in the notes appears as typed. Dropping the CRs turns "A\r\nB"
    // into "A\nB", one break per line.
    notes_ = new QPlainTextEdit(this);
    notes_->setReadOnly(true);
    // The box shows the lines as the manifest has them, CR LF between them.
    notes_->setPlainText(
        QString::fromStdString(updater::JoinReleaseNotes(entry.releaseNotes)).remove(QChar('\r')));
    download_ = new QPushButton(SkyrenText(text::kDownloadNow), this);
    download_->setDefault(true);
    later_ = new QPushButton(SkyrenText(text::kLater), this);
    connect(download_, &QPushButton::clicked, this, &QDialog::accept);
    connect(later_, &QPushButton::clicked, this, &QDialog::reject);
    SetOkButton(download_);
    SetCancelButton(later_);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    // The stretch gives the message the width left beside the picture, and it wraps within that.
    top->addWidget(message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(download_);
    buttons->addWidget(later_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(label);
    // Only the notes box has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(notes_, 1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // A starting size, not a limit.
    resize(460, 340);
}

}  // namespace tandrel::skyren
