/*
 * Builds one dialog for three kinds of input and shows the controls that suit the chosen mode and
 * link type. Torrent files and a torrent URL are put in items_ with handOver_ set, for the caller
 * to pass on; the other links are sent to the NAS by accept() itself, which closes the dialog only
 * when that request succeeds. Changes of the mode, the type and the link list run ApplyVisibility,
 * OnTypeChanged and Recount through signals, so values preset from code take the same path as the
 * user's input. Recount keeps count_, which decides whether a list may be sent.
 */
#include "ui/adding/link_ask_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "api/session/nas_session.h"
#include "core/settings/torrent_folder.h"
#include "ui/adding/select_folder_dlg.h"
#include "ui/app/ornell_app.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/file_dialog_fit.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextTorrentFilter = 9474;  // the file dialog's filter
constexpr int kTextFiles = 158;
constexpr int kTextTorrentFiles = 159;
constexpr int kTextType = 160;
constexpr int kTextTorrentUrlHint = 161;
constexpr int kTextUrlsLabel = 162;
constexpr int kTextTorrentUrl = 163;
constexpr int kTextHttpFtp = 164;
constexpr int kTextUrlsMode = 1314;
constexpr int kTextUrlCount = 1329;
constexpr int kTextSaveTo = 1333;
constexpr int kTextAuthentication = 1334;
constexpr int kTextSelectedTorrents = 298;

// The Type list in LinkType order.
constexpr LinkType kTypes[] = {LinkType::TorrentUrl, LinkType::HttpFtp, LinkType::ThunderLink,
                               LinkType::FlashGetLink, LinkType::QqdlLink};

// The default file chooser. Leaving the dialog without accepting gives an empty list, which
// ChooseFiles takes as "keep the earlier choice".
QStringList ChooseWithDesktopDialog(QWidget* owner, const QString& folder) {
    QFileDialog dialog(owner, UiText(common_text::kAddTask), folder, UiText(kTextTorrentFilter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    FitFileDialog(&dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

// Puts the widgets side by side and gives the spare width to the one at `stretchIndex`. With a
// label, a combo box and an empty widget, index 2 sends the spare width to the empty one, so the
// combo box is not stretched.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, int stretchIndex) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (QWidget* widget : widgets) {
        // The row becomes the owner, so widgets may be created without a parent, and hiding the
        // row hides them all.
        widget->setParent(row);
        layout->addWidget(widget, index++ == stretchIndex ? 1 : 0);
    }
    return row;
}

}  // namespace

CLinkAskDlg::CLinkAskDlg(NasSession& session, const QString& saveFolder, QWidget* parent)
    : CBaseDlg(parent),
      session_(session),
      scope_(new RequestScope(session, this)),
      fileChooser_(ChooseWithDesktopDialog) {
    setWindowTitle(UiText(common_text::kAddTask));
    BuildControls();
    folder_->setText(saveFolder);
    // The signals report later changes only, so the first state is applied by hand.
    ApplyVisibility();
}

void CLinkAskDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    filesMode_ = new QRadioButton(UiText(kTextTorrentFiles), this);
    urlMode_ = new QRadioButton(UiText(kTextUrlsMode), this);
    filesMode_->setChecked(true);
    // Both buttons end up with the same parent, which is what makes Qt treat them as exclusive:
    // checking one unchecks the other.
    layout->addWidget(Row(this, {filesMode_, urlMode_, new QWidget}, 2));

    files_ = new QLineEdit;
    files_->setReadOnly(true);
    browseFiles_ = new QPushButton(UiText(common_text::kBrowse));
    filesRow_ = Row(this, {new QLabel(UiText(kTextFiles)), files_, browseFiles_}, 1);
    layout->addWidget(filesRow_);

    type_ = new QComboBox;
    // The order must match kTypes, because linkType() uses the combo box index directly as an
    // index into that table.
    type_->addItems({UiText(kTextTorrentUrl), UiText(kTextHttpFtp),
                     QStringLiteral("Thunder (Xunlei)"), QStringLiteral("FlashGet"),
                     QStringLiteral("QQDL")});
    typeRow_ = Row(this, {new QLabel(UiText(kTextType)), type_, new QWidget}, 2);
    layout->addWidget(typeRow_);
    torrentHint_ = new QLabel(UiText(kTextTorrentUrlHint), this);
    layout->addWidget(torrentHint_);
    urlLabel_ = new QLabel(UiText(kTextUrlsLabel), this);
    layout->addWidget(urlLabel_);
    torrentUrl_ = new QLineEdit(this);
    layout->addWidget(torrentUrl_);
    urlList_ = new QPlainTextEdit(this);
    urlList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    urlList_->setMinimumHeight(fontMetrics().height() * 6);
    layout->addWidget(urlList_, 1);
    countValue_ = new QLabel(QStringLiteral("0"));
    countRow_ = Row(this, {new QLabel(UiText(kTextUrlCount)), countValue_, new QWidget}, 2);
    layout->addWidget(countRow_);

    folder_ = new QLineEdit;
    folder_->setReadOnly(true);
    browseFolder_ = new QPushButton(UiText(common_text::kBrowse));
    folderRow_ = Row(this, {new QLabel(UiText(kTextSaveTo)), folder_, browseFolder_}, 1);
    layout->addWidget(folderRow_);

    authRows_ = new QWidget(this);
    auto* authLayout = new QFormLayout(authRows_);
    authLayout->setContentsMargins(0, 0, 0, 0);
    auth_ = new QCheckBox(UiText(kTextAuthentication), authRows_);
    account_ = new QLineEdit(authRows_);
    password_ = new QLineEdit(authRows_);
    password_->setEchoMode(QLineEdit::Password);
    authLayout->addRow(auth_);
    authLayout->addRow(UiText(common_text::kAccount), account_);
    authLayout->addRow(UiText(common_text::kPassword), password_);
    layout->addWidget(authRows_);
    // Takes the room of the link list when it is hidden, so the other rows stay at the top.
    filler_ = new QWidget(this);
    filler_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(filler_, 1);

    ok_ = AddOkCancelRow(layout);
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);

    // One button is enough to watch: the two are exclusive, so a change of mode toggles this one
    // either way.
    connect(filesMode_, &QRadioButton::toggled, this, &CLinkAskDlg::ApplyVisibility);
    // Connected after the list is filled, since adding the first items moves the index from -1 to
    // 0 and would run OnTypeChanged before the later controls exist.
    connect(type_, &QComboBox::currentIndexChanged, this, &CLinkAskDlg::OnTypeChanged);
    connect(urlList_, &QPlainTextEdit::textChanged, this, &CLinkAskDlg::Recount);
    connect(browseFiles_, &QPushButton::clicked, this, &CLinkAskDlg::ChooseFiles);
    connect(browseFolder_, &QPushButton::clicked, this, &CLinkAskDlg::ChooseFolder);
}

CLinkAskDlg::Mode CLinkAskDlg::mode() const {
    return filesMode_->isChecked() ? kTorrentFiles : kUrls;
}

void CLinkAskDlg::SetMode(Mode mode) {
    (mode == kTorrentFiles ? filesMode_ : urlMode_)->setChecked(true);
}

LinkType CLinkAskDlg::linkType() const {
    const int index = type_->currentIndex();
    // An index outside the table, such as -1 for no choice, falls back to the torrent URL.
    return index >= 0 && index < static_cast<int>(std::size(kTypes)) ? kTypes[index]
                                                                     : LinkType::TorrentUrl;
}

void CLinkAskDlg::SetLinkType(LinkType type) {
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
        // Choosing the type already shown changes no index, so OnTypeChanged does not run and the
        // link list is kept.
        if (kTypes[i] == type) type_->setCurrentIndex(i);
    }
}

void CLinkAskDlg::PresetLinks(LinkType type, const QString& text) {
    SetMode(kUrls);
    // The type first: changing it empties the list.
    SetLinkType(type);
    if (type == LinkType::TorrentUrl) {
        torrentUrl_->setText(text);
    } else {
        // This fires textChanged, so Recount has brought count_ up to date by the time the call
        // returns.
        urlList_->setPlainText(text);
    }
}

QString CLinkAskDlg::saveFolder() const {
    return folder_->text();
}

void CLinkAskDlg::ApplyVisibility() {
    const bool files = mode() == kTorrentFiles;
    const bool torrentUrl = linkType() == LinkType::TorrentUrl;
    // True only when the link list is in use. URL mode with FlashGet, for example, shows the list,
    // the count and the save folder, but not the credentials, which need HttpFtp as well.
    const bool links = !files && !torrentUrl;
    filesRow_->setVisible(files);
    typeRow_->setVisible(!files);
    torrentHint_->setVisible(!files && torrentUrl);
    urlLabel_->setVisible(!files);
    torrentUrl_->setVisible(!files && torrentUrl);
    urlList_->setVisible(links);
    filler_->setVisible(!links);
    countRow_->setVisible(links);
    folderRow_->setVisible(links);
    authRows_->setVisible(links && linkType() == LinkType::HttpFtp);
}

void CLinkAskDlg::OnTypeChanged() {
    // Another kind of link: what was typed for the last one does not fit.
    if (linkType() != LinkType::TorrentUrl) urlList_->clear();
    // Called directly because switching to the torrent URL leaves the list as it is, with no
    // textChanged, while the count depends on the type as well as on the text.
    Recount();
    ApplyVisibility();
}

void CLinkAskDlg::Recount() {
    const LinkType type = linkType();
    count_ = 0;
    for (const QString& line : urlList_->toPlainText().split(u'\n', Qt::SkipEmptyParts)) {
        // Lines are judged by the current type: of three lines with two accepted for it, count_
        // becomes 2, and the third does not keep the list from being sent.
        if (IsAcceptedLine(type, line.toStdU16String())) ++count_;
    }
    countValue_->setText(QString::number(count_));
}

void CLinkAskDlg::ChooseFiles() {
    platform::RegistryStore* store =
        COrnellApp::instance() ? COrnellApp::instance()->store() : nullptr;
    const QString start = QString::fromStdU16String(LoadTorrentFolder(store));
    const QStringList chosen = fileChooser_ ? fileChooser_(this, start) : QStringList();
    // Nothing chosen leaves the earlier files, their text and the remembered folder as they were.
    if (chosen.isEmpty()) return;
    chosenFiles_ = chosen;
    // The field is for display: the name of a single file, or a text with the number of several.
    // The full paths stay in chosenFiles_, which is what accept() hands over.
    files_->setText(chosen.size() == 1
                        ? QFileInfo(chosen.front()).fileName()
                        : QString::fromStdU16String(
                              LoadText(kTextSelectedTorrents, static_cast<int>(chosen.size()))));
    // The first file's folder becomes the starting folder of the next choice.
    SaveTorrentFolder(store, QFileInfo(chosen.front()).absolutePath().toStdU16String());
}

void CLinkAskDlg::ChooseFolder() {
    QString path;
    if (ChooseNasFolder(session_, this, &path)) folder_->setText(path);
}

void CLinkAskDlg::accept() {
    if (mode() == kTorrentFiles) {
        // The list goes over as it is, so items() can be empty here while handOver() is true.
        items_ = chosenFiles_;
        handOver_ = true;
        CBaseDlg::accept();
        return;
    }
    if (linkType() == LinkType::TorrentUrl) {
        items_ = QStringList{torrentUrl_->text()};
        handOver_ = true;
        CBaseDlg::accept();
        return;
    }
    // With no accepted line for the current type, OK does nothing and the dialog stays open.
    if (count_ < 1) return;
    LinkAuth auth;
    auth.enabled = auth_->isChecked();
    auth.account = account_->text().toStdU16String();
    auth.password = password_->text().toStdU16String();
    const std::u16string body = ComposeDownloadAddBody(
        urlList_->toPlainText().toStdU16String(), linkType(), saveFolder().toStdU16String(), auth);
    // An empty body means there is nothing to send, so no request is made and the input stays for
    // correction.
    if (body.empty()) return;
    const ScopedRun added = scope_->Run(RequestKind::DownloadAdd, args::Text{body}, nullptr, true);
    // Refused, given up (the panel's poll shows a task the NAS made) or the dialog went.
    if (added.gone || !added) return;
    // These links have been added already. Clearing both members tells the caller that nothing is
    // left to hand to the torrent upload.
    items_.clear();
    handOver_ = false;
    CBaseDlg::accept();
}

}  // namespace tandrel
