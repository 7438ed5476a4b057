/*
 * Shows the week as a table of coloured cells that the mouse, the keyboard and header clicks paint
 * with the current mode. What is shown lives in the items as 0 to 3, or -1 for blank, while the
 * record's week holds 1 to 4. Painting changes only the items; scheduleEdited then lets the owner
 * call CopyToStored. That has to happen before the next drag, because PaintBlock redraws the cells
 * outside its block from the stored week. ShowStored and ShowNothing change the display without
 * that signal.
 */
#include "ui/prefs/sche_ctrl.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/prefs/prefs_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// Holds a cell's shown mode, one less than the stored value, or -1 for blank. A cell without this
// role reads as 0 through toInt, which is a real mode.
constexpr int kModeRole = Qt::UserRole;
constexpr int kDays = static_cast<int>(kScheduleDays);
constexpr int kHours = static_cast<int>(kScheduleHours);
constexpr int kNameColumn = 0;  // the day names; hour h is column h + 1

// Day 0 gives 146, day 1 gives 140 and day 6 gives 145.
int DayTextId(int day) {
    return day == 0 ? prefs_text::kSunday : prefs_text::kMonday + day - 1;
}

// Paints a cell's mode as a coloured block, and the keyboard's cell with a frame.
class ModeDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() == kNameColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QVariant mode = index.data(kModeRole);
        // Blank cells must be caught here, since ScheduleModeColor returns a colour for -1 too.
        if (mode.isValid() && mode.toInt() >= 0) {
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), ScheduleModeColor(mode.toInt()));
        }
        if (option.state & QStyle::State_HasFocus) {
            // The view paints its cells with one painter, so the wider pen must not carry over to
            // the next cell.
            painter->save();
            painter->setPen(QPen(option.palette.color(QPalette::Text), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
    }
};

}  // namespace

QColor ScheduleModeColor(int shownMode) {
    switch (shownMode) {
        case 0:
            return QColor(76, 175, 80);
        case 1:
            return QColor(245, 152, 48);
        case 2:
            return QColor(150, 150, 150);
        // Mode 3, and also any number outside the modes.
        default:
            return QColor(173, 216, 240);
    }
}

CScheCtrl::CScheCtrl(QWidget* parent) : QTableWidget(kDays, kHours + 1, parent) {
    setItemDelegate(new ModeDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ApplyScale fixes the widget's size to fit its rows and columns, so there is nothing to
    // scroll.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the grid for the next control; the arrow keys move between the cells.
    setTabKeyNavigation(false);
    setAccessibleName(UiText(prefs_text::kGridAccessible));
    verticalHeader()->hide();
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    // Without clickable sections the header sends no sectionClicked, and painting an hour or the
    // whole week from the header would stop working.
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BuildCells();
    connect(header, &QHeaderView::sectionClicked, this, &CScheCtrl::OnHeaderClicked);
    ApplyScale(0);
}

void CScheCtrl::BuildCells() {
    auto* corner = new QTableWidgetItem(QString());
    corner->setToolTip(UiText(prefs_text::kAllCells));
    setHorizontalHeaderItem(kNameColumn, corner);
    for (int hour = 0; hour < kHours; ++hour) {
        setHorizontalHeaderItem(hour + 1, new QTableWidgetItem(QString::number(hour)));
    }
    for (int day = 0; day < kDays; ++day) {
        auto* name = new QTableWidgetItem(UiText(DayTextId(day)));
        name->setFlags(Qt::ItemIsEnabled);
        setItem(day, kNameColumn, name);
        for (int hour = 0; hour < kHours; ++hour) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled);
            setItem(day, hour + 1, cell);
            // The -1 has to be written: with no role set, ShownMode would return 0 and
            // CopyToStored would put a 1 into the record.
            SetShown(day, hour, -1);
        }
    }
}

// Index 0 means cells of 28 by 23 pixels and a 13-pixel font; any other index means 39 by 32 and
// only caps the font at 20 pixels.
void CScheCtrl::ApplyScale(int scaleIndex) {
    cell_ = scaleIndex == 0 ? QSize(28, 23) : QSize(39, 32);
    QFont grid = font();
    if (scaleIndex == 0) {
        grid.setPixelSize(13);
    } else if (QFontInfo(grid).pixelSize() > 20) {
        grid.setPixelSize(20);
    }
    setFont(grid);
    horizontalHeader()->setFont(grid);
    // Room for the Sunday text, 8 pixels and two cells: at index 0 that is the text's width plus
    // 64.
    const int nameWidth =
        QFontMetrics(grid).horizontalAdvance(UiText(prefs_text::kSunday)) + 8 + 2 * cell_.width();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setColumnWidth(kNameColumn, nameWidth);
    for (int hour = 0; hour < kHours; ++hour) {
        setColumnWidth(hour + 1, cell_.width());
    }
    for (int day = 0; day < kDays; ++day) {
        setRowHeight(day, cell_.height());
    }
    horizontalHeader()->setFixedHeight(cell_.height());
    const int frame = 2 * frameWidth();
    // The exact sum of the parts, with the frame on both sides, so that no row or column is cut
    // off. For seven days at index 0 the height is the frame plus 8 * 23 = 184 pixels, the header
    // being the eighth row.
    setFixedSize(frame + nameWidth + kHours * cell_.width(),
                 frame + cell_.height() + kDays * cell_.height());
}

void CScheCtrl::SetPaintMode(int mode) {
    // A mode out of range moves to the nearest end, so 7 becomes 3; a caller that needs the mode
    // in force reads paintMode back.
    paintMode_ = std::clamp(mode, 0, kScheduleModeCount - 1);
}

int CScheCtrl::ShownMode(int day, int hour) const {
    const QTableWidgetItem* cell = item(day, hour + 1);
    return cell ? cell->data(kModeRole).toInt() : -1;
}

void CScheCtrl::SetShown(int day, int hour, int mode) {
    QTableWidgetItem* cell = item(day, hour + 1);
    // An unchanged cell is left alone, since PaintBlock visits the whole grid on each mouse move.
    // The isValid test keeps an unset role, which reads as 0, from passing for mode 0.
    if (!cell || (cell->data(kModeRole).isValid() && cell->data(kModeRole).toInt() == mode)) {
        return;
    }
    cell->setData(kModeRole, mode);
    // Screen readers hear the day, the hour and what runs then.
    const int modeText = mode >= 0 ? prefs_text::kModeDefault + mode : prefs_text::kAutomatic;
    cell->setData(Qt::AccessibleTextRole, QString::fromStdU16String(LoadText(
                                              prefs_text::kCellAccessible, LoadText(DayTextId(day)),
                                              hour, LoadText(modeText))));
}

void CScheCtrl::ShowStored() {
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            // Stored values 1 to 4 become 0 to 3. A stored 0 or 9, or no schedule at all, shows as
            // blank.
            const std::int64_t stored = schedule_ ? schedule_->week[day][hour] : 0;
            const bool known = stored >= 1 && stored <= kScheduleModeCount;
            SetShown(day, hour, known ? static_cast<int>(stored) - 1 : -1);
        }
    }
}

// Blanks only the display: CopyToStored passes over blank cells, so the week in the record
// survives.
void CScheCtrl::ShowNothing() {
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            SetShown(day, hour, -1);
        }
    }
}

// Returns true only when a stored value really changed, so painting a cell in the mode it already
// has is not an edit.
bool CScheCtrl::CopyToStored() {
    if (!schedule_) return false;
    bool changed = false;
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            const int shown = ShownMode(day, hour);
            // A cell that shows nothing (a mode this build does not know) keeps its value.
            if (shown < 0) continue;
            std::int64_t& stored = schedule_->week[day][hour];
            if (stored != shown + 1) {
                stored = shown + 1;
                changed = true;
            }
        }
    }
    return changed;
}

QRect CScheCtrl::CellRect(int day, int hour) const {
    // The whole cell, its grid line included.
    return QRect(columnViewportPosition(hour + 1), rowViewportPosition(day), columnWidth(hour + 1),
                 rowHeight(day));
}

QRect CScheCtrl::DayNameRect(int day) const {
    return QRect(columnViewportPosition(kNameColumn), rowViewportPosition(day),
                 columnWidth(kNameColumn), rowHeight(day));
}

int CScheCtrl::cursorDay() const {
    return currentIndex().isValid() ? currentIndex().row() : 0;
}

// Gives -1 when there is no current cell or it is a day name; callers must turn that into an hour
// before using it.
int CScheCtrl::cursorHour() const {
    return currentIndex().isValid() ? currentIndex().column() - 1 : -1;
}

// Either corner may come first: an anchor at day 4, hour 10 and a corner at day 2, hour 6 paint
// days 2 to 4 and hours 6 to 10, 15 cells. The block is worked out anew from the anchor, so a
// shrinking drag needs no memory of the larger block.
void CScheCtrl::PaintBlock(Cell anchor, Cell corner) {
    const int firstDay = std::min(anchor.day, corner.day);
    const int lastDay = std::max(anchor.day, corner.day);
    const int firstHour = std::min(anchor.hour, corner.hour);
    const int lastHour = std::max(anchor.hour, corner.hour);
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            const bool inside =
                day >= firstDay && day <= lastDay && hour >= firstHour && hour <= lastHour;
            if (inside) {
                SetShown(day, hour, paintMode_);
            } else {
                // Moving back undoes: cells outside the block show what is stored.
                const std::int64_t stored = schedule_ ? schedule_->week[day][hour] : 0;
                const bool known = stored >= 1 && stored <= kScheduleModeCount;
                SetShown(day, hour, known ? static_cast<int>(stored) - 1 : -1);
            }
        }
    }
}

// Keeps a drag that leaves the grid on its nearest edge. columnAt and rowAt give -1 on either side
// of the table, so the position itself decides which edge is meant. A point over the day names or
// further left counts as hour 0, and one past the last column as the last hour.
CScheCtrl::Cell CScheCtrl::ClampedCell(const QPoint& pos) const {
    int hour = 0;
    const int column = columnAt(pos.x());
    if (column > kNameColumn) {
        hour = column - 1;
    } else if (column < 0 && pos.x() >= columnViewportPosition(kHours)) {
        hour = kHours - 1;
    }
    int day = 0;
    if (pos.y() >= 0) {
        const int row = rowAt(pos.y());
        day = row >= 0 ? row : kDays - 1;
    }
    return {day, hour};
}

void CScheCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    setFocus(Qt::MouseFocusReason);
    if (index.column() == kNameColumn) {
        // A day name paints its whole day at once and sets no anchor, so moving or releasing the
        // mouse afterwards does nothing.
        for (int hour = 0; hour < kHours; ++hour) {
            SetShown(index.row(), hour, paintMode_);
        }
        // Stored at once, so a later drag elsewhere does not restore this day.
        emit scheduleEdited();
        return;
    }
    // The keyboard's cell follows the click, so the arrow keys go on from here.
    setCurrentIndex(index);
    anchor_ = Cell{index.row(), index.column() - 1};
    PaintBlock(*anchor_, *anchor_);
}

void CScheCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!anchor_ || !(event->buttons() & Qt::LeftButton)) return;
    PaintBlock(*anchor_, ClampedCell(event->position().toPoint()));
}

void CScheCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !anchor_) return;
    // The moves in between only repaint; the finished block is announced once, here, and a release
    // without an anchor announces nothing.
    anchor_.reset();
    emit scheduleEdited();
}

void CScheCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click paints like the first.
    mousePressEvent(event);
}

void CScheCtrl::keyPressEvent(QKeyEvent* event) {
    // The arrow keys are not passed on to the base class, whose own navigation could step onto the
    // day names.
    switch (event->key()) {
        case Qt::Key_Left:
            MoveCursor(0, -1);
            return;
        case Qt::Key_Right:
            MoveCursor(0, 1);
            return;
        case Qt::Key_Up:
            MoveCursor(-1, 0);
            return;
        case Qt::Key_Down:
            MoveCursor(1, 0);
            return;
        case Qt::Key_Space:
            // With no hour chosen yet, the cursor first goes to the first hour of its day, since
            // hour -1 would address the day-name column.
            if (cursorHour() < 0) MoveCursor(0, 0);
            SetShown(cursorDay(), cursorHour(), paintMode_);
            emit scheduleEdited();
            return;
        default:
            QTableWidget::keyPressEvent(event);
    }
}

void CScheCtrl::MoveCursor(int days, int hours) {
    const int day = std::clamp(cursorDay() + days, 0, kDays - 1);
    // A missing hour counts as 0 before the step: Left from hour 0 stays there, and Right with no
    // current cell lands on day 0, hour 1.
    const int hour = std::clamp(std::max(cursorHour(), 0) + hours, 0, kHours - 1);
    setCurrentIndex(model()->index(day, hour + 1));
}

void CScheCtrl::OnHeaderClicked(int section) {
    if (!isEnabled()) return;
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            // Section 9 paints hour 8 of each day; section 0, the corner, paints the whole week.
            if (section == kNameColumn || section == hour + 1) SetShown(day, hour, paintMode_);
        }
    }
    emit scheduleEdited();
}

}  // namespace tandrel
