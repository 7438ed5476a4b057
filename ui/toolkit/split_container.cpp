/*
 * Mouse and resize events become a split position here, while the strategy picked in Create does
 * the geometry for the orientation. During a drag just the ghost bar and dragPosition_ move; the
 * release commits position_, derives ratio_ from it, lays out the panes and emits positionChanged.
 * A resize goes the other way and derives position_ from ratio_. The constructor sets a default
 * strategy so that events arriving before Create have one to call.
 */
#include "ui/toolkit/split_container.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include "ui/toolkit/split_strategy.h"
#include "ui/toolkit/trace.h"

namespace tandrel {
namespace {

constexpr int kGhostThickness = 5;

}  // namespace

CSplitContainer::CSplitContainer(QWidget* parent)
    : QWidget(parent), strategy_(std::make_unique<CHorizonSpliter>()) {
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over the bar.
    setMouseTracking(true);
    ghost_ = new QWidget(this);
    ghost_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost_->setAutoFillBackground(true);
    QPalette colours = ghost_->palette();
    colours.setColor(QPalette::Window, QColor(0, 0, 0, 110));
    ghost_->setPalette(colours);
    ghost_->hide();
}

CSplitContainer::~CSplitContainer() = default;

void CSplitContainer::Create(const QRect& rect, QWidget* first, QWidget* second,
                             Orientation orientation, int id) {
    if (orientation == Orientation::kTopBottom) {
        strategy_ = std::make_unique<CHorizonSpliter>();
    } else {
        strategy_ = std::make_unique<CVerticalSpliter>();
    }
    id_ = id;
    first_ = first;
    second_ = second;
    for (QWidget* pane : {first, second}) {
        if (!pane) continue;
        pane->setParent(this);
        pane->show();
    }
    setGeometry(rect);
    lastSize_ = rect.size();
    position_ = strategy_->InitialPosition(first);
    // A first pane 150 pixels long in a 600 pixel container gives 0.25, the share that later
    // resizes work from.
    ratio_ = strategy_->Ratio(position_, lastSize_);
    // A newly parented pane lands on top of its siblings and would cover the ghost.
    ghost_->raise();
    LayOut();
}

// Just stores the limits: DragTo checks them, while Create and resizes do not, and the current
// position stays as it is.
void CSplitContainer::SetMinPaneSizes(int first, int second) {
    minFirst_ = first;
    minSecond_ = second;
}

QWidget* CSplitContainer::pane(int which) const {
    return which == 0 ? first_.data() : which == 1 ? second_.data() : nullptr;
}

// Any `which` other than 0 means the second pane, and a null `pane` empties the slot. The old pane
// is not hidden here, so the caller decides what becomes of it.
QWidget* CSplitContainer::ReplacePane(int which, QWidget* pane) {
    QPointer<QWidget>& slot = which == 0 ? first_ : second_;
    QWidget* old = slot;
    slot = pane;
    if (pane) {
        pane->setParent(this);
        pane->show();
    }
    ghost_->raise();
    LayOut();
    return old;
}

void CSplitContainer::LayOut() {
    strategy_->LayOut(first_, second_, size(), position_);
}

// A refused position leaves dragPosition_ at the last allowed one. With a first minimum of 100,
// moves to 100 and then 80 end at 100 on release.
bool CSplitContainer::DragTo(int position) {
    if (!strategy_->IsAllowed(position, size(), minFirst_, minSecond_)) return false;
    qCDebug(lcTrace, "Spiliter %d", position);
    dragPosition_ = position;
    ghost_->setGeometry(strategy_->BarRect(position, size(), kGhostThickness));
    return true;
}

void CSplitContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QSize now = event->size();
    // lastSize_ starts out invalid, so the first resize has no old size to compare with and keeps
    // the position.
    if (lastSize_.isValid()) {
        // ratio_ is not recomputed from the truncated result, so rounding errors do not build up
        // over many resizes.
        position_ = strategy_->PositionAfterResize(lastSize_, now, position_, ratio_);
    }
    lastSize_ = now;
    LayOut();
}

void CSplitContainer::mousePressEvent(QMouseEvent* event) {
    QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !strategy_->HitsBar(point, position_)) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    // A press and release without a move thus commits the position the bar already had.
    dragPosition_ = position_;
    ghost_->setGeometry(strategy_->BarRect(position_, size(), kGhostThickness));
    ghost_->show();
    ghost_->raise();
}

void CSplitContainer::mouseMoveEvent(QMouseEvent* event) {
    QPoint point = event->position().toPoint();
    if (dragging_) {
        DragTo(strategy_->Along(point));
        return;
    }
    if (strategy_->HitsBar(point, position_)) {
        setCursor(strategy_->BarCursor());
    } else {
        unsetCursor();
    }
}

void CSplitContainer::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    ghost_->hide();
    position_ = dragPosition_;
    ratio_ = strategy_->Ratio(position_, size());
    LayOut();
    emit positionChanged(position_);
}

}  // namespace tandrel
