#pragma once
// Sizes the columns of a list with a header from what they show, in the font of the list: each
// fitted column is as wide as its header and the widest of its sample texts and of the rows
// measured so far (up to a cap); the stretched columns (names, links) share the rest of the
// view's width by weight, each never narrower than its minimum. With too little width for
// that the list scrolls sideways. A fitted column the user resized keeps the user's width.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;

namespace tandrel {

class CColumnFit : public QObject {
  public:
    // `header`: the view's horizontal header (of a table or a tree).
    CColumnFit(QAbstractItemView* view, QHeaderView* header);

    // The column shares the width left by the fitted ones: `weight` parts of it, at least
    // `minChars` characters (of Latin letters' average width) (and its header).
    void SetStretch(int column, int weight, int minChars);
    // The widest texts the column usually shows (units, words in the user's language).
    void SetSamples(int column, const QStringList& samples);
    // The column also fits the texts of its rows, up to `maxChars` average characters (wider
    // texts are cut with "…" and shown whole in their tool tip). A stretched column measured so
    // gets what its rows need before the others share what is left.
    void MeasureRows(int column, int maxChars);
    // A width the user chose earlier: kept instead of the fitted one.
    void KeepWidth(int column, int width);

    // The width the column's header and samples ask for (rows measured included).
    int FittedWidth(int column) const;
    // Recomputes every width; called by itself on resizes and new rows.
    void Refit();

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Stretch {
        int weight = 1;
        int minChars = 0;
    };
    int TextWidth(const QString& text) const;
    int HeaderWidth(int column) const;
    int CharWidth() const;
    int AvailableWidth() const;
    int MeasuredWidth(int column) const;
    // `budgeted`: counts against the rows measured in this turn of the event loop.
    void Measure(int first, int last, const QModelIndex& parent, bool budgeted = true);
    void Resize(int column, int width);
    void RefitOnce();
    void OnSectionResized(int column, int oldSize, int newSize);

    QAbstractItemView* view_;
    // Kept apart: while the view's QWidget base deletes its children, the view's own parts are
    // gone, yet the viewport's last events and the signals of a model it owns still come. The
    // viewport goes first of those children: once it is gone, nothing is measured or fitted.
    QPointer<QWidget> viewport_;
    QHeaderView* header_;
    QHash<int, Stretch> stretch_;
    QHash<int, int> samples_;   // widest sample per column
    QHash<int, int> measured_;  // widest row text per measured column
    QHash<int, int> caps_;      // measured columns: their cap in pixels is chars * average
    QHash<int, int> user_;      // widths the user chose
    bool adjusting_ = false;
    bool refitAgain_ = false;
    int measuredNow_ = 0;  // rows measured in this turn of the event loop
};

}  // namespace tandrel
