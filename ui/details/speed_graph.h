#pragma once
// The graph of the Speed tab: download and upload of the NAS as lines over filled areas, the
// schedule's limits dashed, a time axis (time of day) and a speed axis in the list's units on
// the left; the selected task's own two lines on an axis of their own on the right (a task is
// often a small part of the NAS's total). Drawn with QPainter from thinned views of the history.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "api/families/schedule_limits.h"
#include "core/values/speed_history.h"

namespace tandrel {

class CSpeedGraph : public QWidget {
    Q_OBJECT

  public:
    explicit CSpeedGraph(QWidget* parent = nullptr);

    // What to draw: the span up to `nowMs`. `task` may be empty (no task selected).
    void SetData(SpeedView nas, SpeedView task, std::int64_t nowMs, std::int64_t spanMs,
                 std::vector<SpeedLimitStretch> limits);

    // The points the graph asks a view for: about one per two pixels of its plot.
    std::size_t PointsWanted() const;
    // The top of the speed axis (bytes per second) of the data set last.
    double axisTop() const { return axisTop_; }
    // The top of the task's axis; 0 without a task.
    double taskAxisTop() const { return taskTop_; }
    // The axis labels last drawn (tests check that they fit).
    const QStringList& speedLabels() const { return speedLabels_; }
    const QStringList& timeLabels() const { return timeLabels_; }
    const QStringList& taskLabels() const { return taskLabels_; }
    // Paints since the graph was made (the benchmark and tests check that a hidden tab costs
    // nothing).
    std::uint64_t paints() const { return paints_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect PlotRect() const;

    SpeedView nas_;
    SpeedView task_;
    std::int64_t nowMs_ = 0;
    std::int64_t spanMs_ = 0;
    std::vector<SpeedLimitStretch> limits_;
    double axisTop_ = 0;
    double taskTop_ = 0;
    QStringList speedLabels_;
    QStringList timeLabels_;
    QStringList taskLabels_;
    std::uint64_t paints_ = 0;
};

// The top of a speed axis for values up to `peak`: 1, 2 or 5 times a power of ten, at least
// 10 KB/s.
double SpeedAxisTop(double peak);

}  // namespace tandrel
