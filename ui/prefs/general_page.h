#pragma once
// The General page: the limit of active downloads, the share ratio, automatic removal, the
// default and Smart Download folders, and push notifications.

#include <functional>

#include "ui/prefs/pref_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class NasSession;

class CGeneralPage : public CPrefPage {
    Q_OBJECT

  public:
    // Picks a folder on the NAS; false when the user cancelled.
    using FolderChooser = std::function<bool(QWidget* owner, QString* path)>;

    CGeneralPage(PreferencesRecord& record, NasSession& session, QWidget* parent = nullptr);

    void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

    QComboBox* maxDownloadsList() const { return maxDownloads_; }
    QCheckBox* shareRatioBox() const { return shareRatioOn_; }
    QLineEdit* shareRatioField() const { return shareRatio_; }
    QCheckBox* autoRemoveBox() const { return autoRemove_; }
    QLineEdit* defaultFolderField() const { return defaultFolder_; }
    QPushButton* defaultFolderBrowse() const { return browseDefault_; }
    QCheckBox* watchBox() const { return watchOn_; }
    QLineEdit* watchFolderField() const { return watchFolder_; }
    QPushButton* watchFolderBrowse() const { return browseWatch_; }
    QCheckBox* pushBox() const { return pushOn_; }

  protected:
    void Fill() override;

  private:
    void Browse(QLineEdit* field);

    FolderChooser chooseFolder_;
    QComboBox* maxDownloads_ = nullptr;
    QCheckBox* shareRatioOn_ = nullptr;
    QLineEdit* shareRatio_ = nullptr;
    QCheckBox* autoRemove_ = nullptr;
    QLineEdit* defaultFolder_ = nullptr;
    QPushButton* browseDefault_ = nullptr;
    QCheckBox* watchOn_ = nullptr;
    QLineEdit* watchFolder_ = nullptr;
    QPushButton* browseWatch_ = nullptr;
    QCheckBox* pushOn_ = nullptr;
};

}  // namespace tandrel
