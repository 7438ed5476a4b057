#pragma once
// The rows of the search pane: one per search the NAS lists, as "keyword(total)" with an icon
// for running or finished. A refresh is merged by position: only rows whose search, total or
// state changed are rewritten, announced as runs of rows, and rows come or go at the end, so a
// list of 100,000 searches refreshes in one pass.

#include <QAbstractListModel>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tandrel {

// What a row shows of one search.
struct SearchRow {
    std::u16string keyword;
    std::int64_t total = 0;
    std::int64_t searchId = 0;
    bool finished = false;
};

class SearchListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    // The whole keyword (the shown text may be cut, and a keyword may hold "(" itself), whether
    // the search finished, and its id.
    static constexpr int kKeywordRole = Qt::UserRole;
    static constexpr int kFinishedRole = Qt::UserRole + 1;
    static constexpr int kSearchIdRole = Qt::UserRole + 2;

    SearchListModel(QIcon searching, QIcon finished, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void Merge(const std::vector<SearchRow>& rows);

    // The row of `keyword`, or -1.
    int RowOf(std::u16string_view keyword) const;
    std::u16string KeywordAt(int row) const;
    // Whether a listed search still runs.
    bool AnyRunning() const { return running_ > 0; }

  private:
    struct Row {
        std::u16string keyword;
        QString text;
        std::int64_t total = 0;
        std::int64_t searchId = 0;
        bool finished = false;
    };
    static void Fill(Row& row, const SearchRow& search);

    QIcon searching_;
    QIcon finished_;
    std::vector<Row> rows_;
    int running_ = 0;
};

}  // namespace tandrel
