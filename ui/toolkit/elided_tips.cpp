#include "ui/toolkit/elided_tips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace tandrel {
namespace {

constexpr const char* kTipsProperty = "tandrelElidedTextTips";

class ElidedTips : public QObject {
  public:
    explicit ElidedTips(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != view_->viewport()) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()) return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty() || !IsCellTextCut(view_, index)) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), text, view_->viewport(), view_->visualRect(index));
        return true;
    }

  private:
    QAbstractItemView* view_;
};

}  // namespace

void ShowElidedTextTips(QAbstractItemView* view) {
    if (!view || ShowsElidedTextTips(view)) return;
    view->viewport()->installEventFilter(new ElidedTips(view));
    view->setProperty(kTipsProperty, true);
}

bool ShowsElidedTextTips(const QAbstractItemView* view) {
    return view && view->property(kTipsProperty).toBool();
}

bool IsCellTextCut(const QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return false;
    const QRect cell = view->visualRect(index);
    return !cell.isEmpty() && view->sizeHintForIndex(index).width() > cell.width();
}

}  // namespace tandrel
