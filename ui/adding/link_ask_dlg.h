#pragma once
// The Add Download Task dialog: .torrent files chosen on this computer, one torrent or magnet
// URL (both handed to the torrent upload), or a list of HTTP/FTP, Thunder, FlashGet or QQDL links
// that the dialog itself adds to the NAS with the chosen save folder and optional credentials.

#include <QStringList>
#include <functional>

#include "api/bodies/add_bodies.h"
#include "ui/toolkit/base_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tandrel {

class RequestScope;
class NasSession;

class CLinkAskDlg : public CBaseDlg {
    Q_OBJECT

  public:
    enum Mode { kTorrentFiles = 0, kUrls = 1 };
    // Picks .torrent files, starting in `folder`: the desktop's file dialog unless a test sets
    // another.
    using FileChooser = std::function<QStringList(QWidget* owner, const QString& folder)>;

    // `saveFolder`: the NAS's default download folder (empty when it could not be read).
    CLinkAskDlg(NasSession& session, const QString& saveFolder, QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

    // After OK: whether the caller hands items() to the torrent upload (torrent files or a
    // torrent URL), or the links were added already.
    bool handOver() const { return handOver_; }
    QStringList items() const { return items_; }

    Mode mode() const;
    void SetMode(Mode mode);
    LinkType linkType() const;
    void SetLinkType(LinkType type);
    // URL mode with `text` in the field of `type` (pasted or dropped links).
    void PresetLinks(LinkType type, const QString& text);
    int acceptedCount() const { return count_; }
    QString saveFolder() const;

    // Controls, for tests and the caller's focus.
    QLineEdit* torrentUrlEdit() const { return torrentUrl_; }
    QPlainTextEdit* urlListEdit() const { return urlList_; }
    QLabel* countLabel() const { return countValue_; }
    QLineEdit* filesEdit() const { return files_; }
    QCheckBox* authBox() const { return auth_; }
    QLineEdit* accountEdit() const { return account_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* browseFilesButton() const { return browseFiles_; }
    QPushButton* browseFolderButton() const { return browseFolder_; }

  public slots:
    void accept() override;

  private:
    void BuildControls();
    void ApplyVisibility();
    void OnTypeChanged();
    void Recount();
    void ChooseFiles();
    void ChooseFolder();

    NasSession& session_;
    RequestScope* scope_;  // the requests it makes
    FileChooser fileChooser_;
    QStringList items_;
    QStringList chosenFiles_;
    bool handOver_ = false;
    int count_ = 0;

    QRadioButton* filesMode_ = nullptr;
    QRadioButton* urlMode_ = nullptr;
    QWidget* filesRow_ = nullptr;
    QLineEdit* files_ = nullptr;
    QPushButton* browseFiles_ = nullptr;
    QWidget* typeRow_ = nullptr;
    QComboBox* type_ = nullptr;
    QLabel* torrentHint_ = nullptr;
    QLabel* urlLabel_ = nullptr;
    QLineEdit* torrentUrl_ = nullptr;
    QPlainTextEdit* urlList_ = nullptr;
    QWidget* countRow_ = nullptr;
    QLabel* countValue_ = nullptr;
    QWidget* folderRow_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browseFolder_ = nullptr;
    QWidget* authRows_ = nullptr;
    QWidget* filler_ = nullptr;
    QCheckBox* auth_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace tandrel
