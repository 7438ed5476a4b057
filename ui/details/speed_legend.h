#pragma once
// The legend of the Speed tab: a colour mark and a text per item (the current values and peaks,
// the schedule's limit, the selected task), flowing into as many rows as the width needs. It
// paints itself, so the values of a poll cost one repaint of it and no new layout of the page:
// an item's width only grows.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace tandrel {

class CSpeedLegend : public QWidget {
    Q_OBJECT

  public:
    enum class Mark { kBox, kDash };
    struct Item {
        QColor color;
        Mark mark = Mark::kBox;
        QString text;
        bool newRow = false;  // starts a row of its own
    };

    explicit CSpeedLegend(QWidget* parent = nullptr);

    void SetItems(std::vector<Item> items);
    const std::vector<Item>& items() const { return items_; }
    QStringList texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int ItemWidth(std::size_t index) const;
    // The rows the items take at `width`: the index of each row's first item.
    std::vector<std::size_t> RowStarts(int width) const;

    std::vector<Item> items_;
    std::vector<int> widths_;  // the widest each item has been
};

}  // namespace tandrel
