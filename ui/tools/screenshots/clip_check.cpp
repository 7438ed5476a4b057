#include "ui/tools/screenshots/clip_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace tandrel::shots {
namespace {

QString Plain(QString text) {
    return text.remove(QLatin1Char('&')).simplified();
}

bool ShownOnWindow(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->isVisible() || w->size().isEmpty()) return false;
    }
    return true;
}

// Part of the widget lies outside an ancestor (a scroll area's viewport excepted: scrolling
// shows that part).
bool CutByAncestor(const QWidget* widget, const QWidget* window) {
    QRect rect = widget->rect();
    for (const QWidget* w = widget; w != window && w->parentWidget(); w = w->parentWidget()) {
        rect.translate(w->pos());
        const QWidget* parent = w->parentWidget();
        if (parent->objectName() == QLatin1String("qt_scrollarea_viewport")) return false;
        if (!parent->rect().contains(rect)) return true;
    }
    return false;
}

QString Short(const char* kind, const QString& text, const QString& what) {
    return QStringLiteral("%1 '%2': %3").arg(QLatin1String(kind), text, what);
}

QString Width(int has, int needs) {
    return QStringLiteral("%1 px wide, needs %2").arg(has).arg(needs);
}

// Lists without column headers (the category and feed lists, the folder tree) show each item
// in full; a list with headers lets the user widen its columns and is not checked.
void CheckHeaderlessList(const QAbstractItemView* view, QStringList& found) {
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const auto* table = qobject_cast<const QTableView*>(view);
    const bool headerless = tree    ? tree->isHeaderHidden()
                            : table ? table->horizontalHeader()->isHidden()
                                    : qobject_cast<const QListView*>(view) != nullptr;
    if (!headerless) return;
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const int viewportWidth = view->viewport()->width();
    std::vector<QModelIndex> pending = {QModelIndex()};
    int visited = 0;
    while (!pending.empty() && visited < 500) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent) && visited < 500; ++row, ++visited) {
            const QModelIndex index = model->index(row, 0, parent);
            const QRect rect = view->visualRect(index);
            if (rect.isEmpty()) continue;
            const int needs = view->sizeHintForIndex(index).width();
            const int has =
                (tree ? viewportWidth : std::min(viewportWidth, rect.right() + 1)) - rect.left();
            if (has < needs) {
                found << Short("list item", index.data().toString(), Width(has, needs));
            }
            if (tree && tree->isExpanded(index)) pending.push_back(index);
        }
    }
}

}  // namespace

QStringList FindClippedTexts(const QWidget* window) {
    QStringList found;
    if (!window) return found;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        // A window of its own (a dialog owned by a pane) is checked as itself.
        if (widget->window() != window || !ShownOnWindow(widget, window)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            const QString text = Plain(label->text());
            if (text.isEmpty() || label->textFormat() == Qt::RichText) continue;
            if (label->wordWrap()) {
                const int needs = label->heightForWidth(label->width());
                if (label->height() < needs) {
                    found << Short(
                        "QLabel", text,
                        QStringLiteral("%1 px high, needs %2").arg(label->height()).arg(needs));
                }
            } else if (label->width() < label->minimumSizeHint().width()) {
                found << Short("QLabel", text,
                               Width(label->width(), label->minimumSizeHint().width()));
            }
            if (CutByAncestor(label, window))
                found << Short("QLabel", text, "reaches out of its box");
            continue;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            const QString text = Plain(button->text());
            if (text.isEmpty()) continue;
            // Tool buttons that show only an icon carry their text as a tool tip.
            if (const auto* tool = qobject_cast<const QToolButton*>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                continue;
            }
            const int needs = button->sizeHint().width();
            if (button->width() < needs) {
                found << Short(button->metaObject()->className(), text,
                               Width(button->width(), needs));
            }
            if (CutByAncestor(button, window)) {
                found << Short(button->metaObject()->className(), text, "reaches out of its box");
            }
            continue;
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            const QString text = Plain(group->title());
            if (text.isEmpty()) continue;
            const int needs = group->fontMetrics().horizontalAdvance(group->title()) + 16;
            if (group->width() < needs)
                found << Short("QGroupBox", text, Width(group->width(), needs));
            continue;
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            CheckHeaderlessList(view, found);
            continue;
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                const int has = tabs->tabRect(i).width();
                const int needs = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (has < needs) {
                    found << Short("QTabBar", Plain(tabs->tabText(i)), Width(has, needs));
                }
            }
        }
    }
    found.removeDuplicates();
    return found;
}

}  // namespace tandrel::shots
