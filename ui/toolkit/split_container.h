#pragma once
// A two-pane container with a bar the user drags. The split position is kept as a share of the
// container's size, so it follows when the container grows or shrinks.

#include <QPointer>
#include <QWidget>
#include <memory>

namespace tandrel {

class CSplitStrategy;

class CSplitContainer : public QWidget {
    Q_OBJECT

  public:
    enum class Orientation {
        kTopBottom,  // CHorizonSpliter
        kSideBySide  // CVerticalSpliter
    };

    explicit CSplitContainer(QWidget* parent = nullptr);
    ~CSplitContainer() override;

    // Takes `first` and `second` as its panes (re-parented and shown), places itself at `rect`
    // and starts with the first pane's own size as the split position.
    void Create(const QRect& rect, QWidget* first, QWidget* second, Orientation orientation,
                int id = 0);

    void SetMinPaneSizes(int first, int second);
    // Puts `pane` in place of pane 0 or 1 and lays out again; the old pane is handed back,
    // still a child of the container.
    QWidget* ReplacePane(int which, QWidget* pane);

    int id() const { return id_; }
    int position() const { return position_; }
    float ratio() const { return ratio_; }
    QWidget* pane(int which) const;
    const CSplitStrategy& strategy() const { return *strategy_; }

    // Moves the bar as a drag to `position` would: nothing happens when a pane would fall
    // below its minimum. Returns whether it moved.
    bool DragTo(int position);

  signals:
    void positionChanged(int position);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void LayOut();

    std::unique_ptr<CSplitStrategy> strategy_;
    QPointer<QWidget> first_;
    QPointer<QWidget> second_;
    QWidget* ghost_ = nullptr;  // the bar shown while dragging
    int id_ = 0;
    int position_ = 0;
    float ratio_ = 0;
    int minFirst_ = 0;
    int minSecond_ = 0;
    bool dragging_ = false;
    int dragPosition_ = 0;
    QSize lastSize_;
};

}  // namespace tandrel
