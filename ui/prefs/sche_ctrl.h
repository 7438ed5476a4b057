#pragma once
// The week grid of the download schedule: 7 days by 24 hours, each cell showing its mode, painted
// with the mouse (rectangles dragged in any direction, a day name for the whole day, an hour
// header for that hour of every day, the corner header for the whole week) or from the keyboard
// (the arrows move a cell cursor, Space paints the cell under it).

#include <QTableWidget>
#include <optional>

#include "api/families/pref_records.h"

namespace tandrel {

struct UiScale;

// Modes as the NAS stores them: 1 default speed, 2 limited speed, 3 stop all, 4 seeding only;
// the grid shows mode - 1.
inline constexpr int kScheduleModeCount = 4;

// The colour of a shown mode (0 to 3): green, orange, grey, pale blue.
QColor ScheduleModeColor(int shownMode);

class CScheCtrl : public QTableWidget {
    Q_OBJECT

  public:
    explicit CScheCtrl(QWidget* parent = nullptr);

    // The stored modes the grid shows and restores during a drag; they belong to the page.
    void SetSchedule(ScheduleRecord* schedule) { schedule_ = schedule; }
    // Cell sizes and font for the scale index: 28 x 23 pixels at 0, 39 x 32 at 1 and 2.
    void ApplyScale(int scaleIndex);

    int paintMode() const { return paintMode_; }
    void SetPaintMode(int mode);

    // Every cell shows its stored mode, or (the schedule off) nothing.
    void ShowStored();
    void ShowNothing();
    // Writes the shown cells into the stored modes; true when a stored mode changed.
    bool CopyToStored();

    // What a cell shows: 0 to 3, or -1 for nothing.
    int ShownMode(int day, int hour) const;
    // Where a cell or a day name lies in the viewport; for pointing at it.
    QRect CellRect(int day, int hour) const;
    QRect DayNameRect(int day) const;
    QSize cellSize() const { return cell_; }
    // The keyboard's cell; hour -1 before the first move.
    int cursorDay() const;
    int cursorHour() const;

  signals:
    // A drag ended, or a header, a day name or Space painted cells.
    void scheduleEdited();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Cell {
        int day;
        int hour;
    };

    void BuildCells();
    void SetShown(int day, int hour, int mode);
    void PaintBlock(Cell anchor, Cell corner);
    void OnHeaderClicked(int section);
    // The cell a dragging pointer stands for, clamped to the grid.
    Cell ClampedCell(const QPoint& viewportPos) const;
    void MoveCursor(int days, int hours);

    ScheduleRecord* schedule_ = nullptr;
    QSize cell_{28, 23};
    int paintMode_ = 0;
    std::optional<Cell> anchor_;
};

}  // namespace tandrel
