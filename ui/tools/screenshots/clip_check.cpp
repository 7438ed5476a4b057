/*
 * Finds texts in a window that do not fit the room they have and returns one message for each
 * finding. FindClippedTexts goes through the window's shown descendants and picks a check by
 * widget type; the first matching type handles the widget. The checks compare the room a widget
 * has with what font metrics, size hints or the style say its text needs. Lists take a further
 * split: with a visible header, titles and cells are checked by column, without one each item must
 * fit whole. The helpers share only the list of messages they append to, and the widgets are not
 * changed.
 */
#include "ui/tools/screenshots/clip_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "ui/toolkit/elided_tips.h"

namespace tandrel::shots {
namespace {

// Drops mnemonic marks and folds line breaks and runs of spaces, so "Save  &as" becomes "Save as".
// Every ampersand goes, also a doubled one that stands for itself, so the result serves for
// messages and tests for emptiness, not for measuring.
QString Plain(QString text) {
    return text.remove(QLatin1Char('&')).simplified();
}

// The walk stops below the window, whose own visibility is not tested. An ancestor with an empty
// size, such as a collapsed pane, also rules the widget out, as its text is not on screen.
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
        // Each step moves the rectangle into the parent's coordinates before comparing. A label
        // 100 wide at x 50 covers 50 to 149, so a parent 120 wide, covering 0 to 119, cuts it.
        rect.translate(w->pos());
        const QWidget* parent = w->parentWidget();
        if (parent->objectName() == QLatin1String("qt_scrollarea_viewport")) return false;
        if (!parent->rect().contains(rect)) return true;
    }
    return false;
}

QString Short(const char* kind, const QString& text, const QString& what) {
    // One arg() call with all three strings fills the places in a single pass; chained calls would
    // replace a "%2" that happens to stand in a widget's text.
    return QStringLiteral("%1 '%2': %3").arg(QLatin1String(kind), text, what);
}

QString Width(int has, int needs) {
    return QStringLiteral("%1 px wide, needs %2").arg(has).arg(needs);
}

// Rows of a view that lie in its viewport, top to bottom (at most `limit`).
std::vector<QModelIndex> ShownRows(const QAbstractItemView* view, int limit) {
    std::vector<QModelIndex> rows;
    const QRect area = view->viewport()->rect();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    // Probes one pixel inside the corner for the first row on screen. Where no item lies there,
    // the walk starts at the model's first row; an empty model leaves the index invalid and the
    // result empty.
    QModelIndex index = view->indexAt(QPoint(area.left() + 1, area.top() + 1));
    if (!index.isValid() && view->model() && view->model()->rowCount() > 0)
        index = view->model()->index(0, 0);
    index = index.sibling(index.row(), 0);
    while (index.isValid() && static_cast<int>(rows.size()) < limit) {
        const QRect rect = view->visualRect(index);
        if (rect.top() > area.bottom()) break;
        // Flat views step through model rows, where a hidden row has an empty rectangle and is
        // passed over. A tree's indexBelow() already steps along the displayed rows, so its rows
        // are taken as they come.
        if (!rect.isEmpty() || tree) rows.push_back(index);
        index = tree ? tree->indexBelow(index) : index.sibling(index.row() + 1, 0);
    }
    return rows;
}

// Lists without column headers (the category and feed lists, the folder tree) show each item
// in full: the user has no divider to drag.
void CheckHeaderlessList(const QAbstractItemView* view, QStringList& found) {
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const int viewportWidth = view->viewport()->width();
    // A stack of parents still to visit, beginning with the invalid root index. The limit of 500
    // counts rows over the whole view, including those without a rectangle, so a huge model cannot
    // stall the check.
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
            // A tree item may use the viewport from its indented left edge on; a list item also
            // ends at its own right edge. In a viewport 180 wide, a tree item starting at 40 has
            // 140, so a hint of 150 is reported. The 1 is added because QRect::right() is the last
            // pixel inside.
            const int has =
                (tree ? viewportWidth : std::min(viewportWidth, rect.right() + 1)) - rect.left();
            if (has < needs) {
                found << Short("list item", index.data().toString(), Width(has, needs));
            }
            // Children of a collapsed item are not on screen, so only expanded ones are followed.
            if (tree && tree->isExpanded(index)) pending.push_back(index);
        }
    }
}

// A list with column headers: each header shows its title; a cell too narrow for its text must
// end in "…" and show the whole text as its tool tip, and is wrong anyway while the columns
// leave width unused beside them.
void CheckListWithHeader(const QAbstractItemView* view, const QHeaderView* header,
                         QStringList& found) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const QFontMetrics titles = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (header->isSectionHidden(column) || header->sectionSize(column) == 0) continue;
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        // A title with a header tool tip can be read in full there, so its width is not checked.
        if (title.isEmpty() ||
            !model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty())
            continue;
        // Margins count on both sides, and the sorted column also needs room for its arrow,
        // estimated from the font height. A title of 60 with margins of 4 needs 68; sorted, with a
        // font height of 16, it needs 88.
        int needs = titles.horizontalAdvance(title) + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
            needs += titles.height() + margin;
        if (header->sectionSize(column) < needs)
            found << Short("column header", title, Width(header->sectionSize(column), needs));
    }
    // Width the columns leave free beside them; a few pixels of rounding, and the room a hidden
    // vertical scroll bar would take, are no room for text.
    const int unused = view->viewport()->width() - header->length();
    const int reserve = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // With a viewport of 600, columns totalling 560, a scroll bar of 16 and characters averaging
    // 7, the 40 unused pixels exceed 30 and count as room. Columns wider than the viewport make
    // the difference negative, which never counts.
    const bool roomLeft = unused > reserve + 2 * view->fontMetrics().averageCharWidth();
    const bool tips = ShowsElidedTextTips(view);
    // One message per column is enough, since its cells share a width. Only a reported fault sets
    // the mark; an acceptable cut leaves the column open for the rows below.
    std::vector<bool> reported(static_cast<size_t>(model->columnCount()), false);
    for (const QModelIndex& row : ShownRows(view, 200)) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (header->isSectionHidden(column) || reported[static_cast<size_t>(column)]) continue;
            const QModelIndex index = row.sibling(row.row(), column);
            const QString text = index.data().toString();
            if (text.isEmpty() || !IsCellTextCut(view, index)) continue;
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            const QString what = QStringLiteral("%1 (column '%2')")
                                     .arg(Width(view->visualRect(index).width(),
                                                view->sizeHintForIndex(index).width()),
                                          title);
            QString fault;
            // The first fault that applies is the one reported. A cell that ends in an ellipsis,
            // has a tool tip and has no spare room beside the columns passes.
            if (view->textElideMode() == Qt::ElideNone) {
                fault = QStringLiteral("cut without an ellipsis");
            } else if (!tips && index.data(Qt::ToolTipRole).toString().isEmpty()) {
                fault = QStringLiteral("cut, no tool tip shows it whole");
            } else if (roomLeft) {
                fault = QStringLiteral("cut with %1 px free beside the columns").arg(unused);
            }
            if (fault.isEmpty()) continue;
            reported[static_cast<size_t>(column)] = true;
            found << Short("list cell", text, fault + QStringLiteral(", ") + what);
        }
    }
}

// A hidden header is treated like none, and then only column 0 is checked. A QHeaderView is itself
// an item view and arrives here too, but matches neither branch.
void CheckList(const QAbstractItemView* view, QStringList& found) {
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const auto* table = qobject_cast<const QTableView*>(view);
    const QHeaderView* header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
    if (header && !header->isHidden()) {
        CheckListWithHeader(view, header, found);
    } else if (header || qobject_cast<const QListView*>(view)) {
        CheckHeaderlessList(view, found);
    }
}

// A line of text in a field: cut without a mark unless its tool tip shows it whole.
void CheckLineEdit(const QLineEdit* edit, QStringList& found) {
    const QString text = edit->text();
    // Password fields show other characters than their text, so measuring it would say nothing.
    // The tool tip must equal the text exactly to excuse a cut.
    if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal || edit->toolTip() == text) return;
    // The option is filled by hand because the widget's own initStyleOption() is protected. The
    // style then tells how much of the field its frame leaves for text.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    // The field's own margin on both sides of the text.
    const int has = room.width() - 2 * 2;
    const int needs = edit->fontMetrics().horizontalAdvance(text);
    if (has < needs) found << Short("QLineEdit", text, Width(has, needs));
}

// The chosen entry of a drop-down list.
void CheckComboBox(const QComboBox* combo, QStringList& found) {
    if (combo->isEditable()) return;  // its line edit is checked as one
    const QString text = combo->currentText();
    if (text.isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    option.editable = false;
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    int needs = combo->fontMetrics().horizontalAdvance(text);
    // An icon shares the field with the text: one 16 wide takes 20 with the gap.
    if (!combo->itemIcon(combo->currentIndex()).isNull()) needs += combo->iconSize().width() + 4;
    if (field.width() < needs) found << Short("QComboBox", text, Width(field.width(), needs));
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
            // Text explicitly set as rich is skipped, since its markup would appear in the
            // message.
            if (text.isEmpty() || label->textFormat() == Qt::RichText) continue;
            if (label->wordWrap()) {
                // A wrapped label grows in height rather than width, so its height at the present
                // width is what can fall short.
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
            // Tested apart from the size: a label large enough for its text can still be placed
            // partly outside its parent, and one label can yield both messages.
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
            // The size hint covers the icon and the style's padding as well as the text, so a
            // button can be reported although its bare text would fit.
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
            // The 16 pixels allow for the space the frame takes around the title.
            const int needs = group->fontMetrics().horizontalAdvance(group->title()) + 16;
            if (group->width() < needs)
                found << Short("QGroupBox", text, Width(group->width(), needs));
            continue;
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            CheckList(view, found);
            continue;
        }
        // A cell editor is a child of the view's viewport, so the view is its grandparent. The
        // line edit of an editable combo box is a descendant as well and is checked here, which is
        // why CheckComboBox leaves such boxes out.
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // The editor of a list cell lives only while the user types.
            if (!qobject_cast<const QAbstractItemView*>(
                    edit->parentWidget() ? edit->parentWidget()->parentWidget() : nullptr))
                CheckLineEdit(edit, found);
            continue;
        }
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            CheckComboBox(combo, found);
            continue;
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                const int has = tabs->tabRect(i).width();
                // Only the text is compared with the whole tab, without padding, so a tab is
                // reported once it is narrower than its bare text.
                const int needs = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (has < needs) {
                    found << Short("QTabBar", Plain(tabs->tabText(i)), Width(has, needs));
                }
            }
        }
    }
    // Widgets with the same text and the same measurements produce equal messages; the first one
    // stays, in its place.
    found.removeDuplicates();
    return found;
}

}  // namespace tandrel::shots
