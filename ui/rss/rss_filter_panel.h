#pragma once
// The right-hand panel of the filter manager: the fields of one filter, shown from its record
// and saved back into it with the record's modified flag.

#include <QString>
#include <string>
#include <vector>

#include "api/families/rss_records.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class CCMBExt;
class CEditListCtrl;
class NasSession;

// A filter as the manager holds it: the record as received, plus what the panel last took.
struct RssFilterEntry {
    RssFilterRecord record;
    bool modified = false;  // sent with rss-filter-edit at OK
    std::u16string editedInclude;
    std::u16string editedExclude;
    std::u16string editedFolder;
};

class CRssFilterPanel : public QWidget {
    Q_OBJECT

  public:
    CRssFilterPanel(NasSession& session, const QString& defaultFolder, QWidget* parent = nullptr);

    // The feed list from the session's feeds.
    void FillFeeds();
    void ShowFilter(RssFilterEntry& entry);
    // `name`: the row's text.
    void SaveFilterPanel(RssFilterEntry& entry, const std::u16string& name);
    // Every field back to its start, the default folder in the folder field.
    void Clear();
    void SetPanelEnabled(bool enabled);
    void Browse();

    QComboBox* feedBox() const { return feeds_; }
    QLineEdit* includeEdit() const { return include_; }
    QLineEdit* excludeEdit() const { return exclude_; }
    CCMBExt* qualityBox() const { return quality_; }
    QCheckBox* tvSeriesBox() const { return tvSeries_; }
    CEditListCtrl* tvTable() const { return tvTable_; }
    QCheckBox* intervalBox() const { return intervalOn_; }
    QComboBox* intervalList() const { return intervals_; }
    QCheckBox* autoDownloadBox() const { return autoDownload_; }
    QLineEdit* folderEdit() const { return folder_; }
    QPushButton* browseButton() const { return browse_; }
    // The TV cell: row 0 Start, 1 End; column 1 Season, 2 Episode.
    QString TvCell(int row, int column) const;

  private:
    void SetTvCell(int row, int column, std::int64_t value);
    std::int64_t ReadTvCell(int row, int column) const;

    NasSession& session_;
    QString defaultFolder_;
    std::vector<std::u16string> qualityNames_;  // the quality list's entries, in its order
    QComboBox* feeds_;
    QLineEdit* include_;
    QLineEdit* exclude_;
    CCMBExt* quality_;
    QCheckBox* tvSeries_;
    CEditListCtrl* tvTable_;
    QCheckBox* intervalOn_;
    QComboBox* intervals_;
    QCheckBox* autoDownload_;
    QLineEdit* folder_;
    QPushButton* browse_;
};

}  // namespace tandrel
