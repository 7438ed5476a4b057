#include "ui/details/speed_graph.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "api/families/speed_log.h"
#include "ui/toolkit/speed_colors.h"
#include "ui/toolkit/ui_scale.h"

namespace tandrel {
namespace {

// The time axis: a label every this many minutes for each span.
std::int64_t TickMs(std::int64_t spanMs) {
    constexpr std::int64_t kMinute = 60'000;
    if (spanMs <= 10 * kMinute) return kMinute;
    if (spanMs <= 60 * kMinute) return 5 * kMinute;
    return 60 * kMinute;
}

// One device pixel wide whatever the scale: the raster engine draws such lines directly.
QPen GridPen(const QColor& color) {
    QPen pen(color, 1);
    pen.setCosmetic(true);
    return pen;
}

QString SpeedText(double bytes) {
    return QString::fromStdU16String(FormatSpeed(bytes));
}

}  // namespace

double SpeedAxisTop(double peak) {
    double top = 10'000;
    for (double power = 10'000; top < peak; power *= 10) {
        for (const double step : {1.0, 2.0, 5.0, 10.0}) {
            top = power * step;
            if (top >= peak) break;
        }
    }
    return top;
}

CSpeedGraph::CSpeedGraph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CSpeedGraph::SetData(SpeedView nas, SpeedView task, std::int64_t nowMs, std::int64_t spanMs,
                          std::vector<SpeedLimitStretch> limits) {
    nas_ = std::move(nas);
    task_ = std::move(task);
    nowMs_ = nowMs;
    spanMs_ = spanMs;
    limits_ = std::move(limits);
    double peak = std::max(nas_.peakDownload, nas_.peakUpload);
    for (const SpeedLimitStretch& l : limits_)
        peak = std::max({peak, l.download, l.upload});
    axisTop_ = SpeedAxisTop(peak);
    taskTop_ =
        task_.points.empty() ? 0 : SpeedAxisTop(std::max(task_.peakDownload, task_.peakUpload));
    update();
}

QSize CSpeedGraph::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {2 * metrics.horizontalAdvance(QStringLiteral("999.99 MB/s")) + 12 * metrics.height(),
            5 * metrics.height()};
}

QSize CSpeedGraph::sizeHint() const {
    const QFontMetrics metrics(font());
    return {40 * metrics.averageCharWidth(), 9 * metrics.height()};
}

QRect CSpeedGraph::PlotRect() const {
    const QFontMetrics metrics(font());
    // Room for the widest label an axis can have, whatever its top.
    const int axis =
        metrics.horizontalAdvance(QStringLiteral("999.99 MB/s")) + metrics.height() / 2;
    const int bottom = metrics.height() + metrics.height() / 3;
    const int top = metrics.height() / 2;
    const int right =
        taskTop_ > 0 ? axis : metrics.horizontalAdvance(QStringLiteral("00:00")) / 2 + 2;
    return rect().adjusted(axis, top, -right, -bottom);
}

std::size_t CSpeedGraph::PointsWanted() const {
    return static_cast<std::size_t>(std::max(16, PlotRect().width() / 2));
}

void CSpeedGraph::paintEvent(QPaintEvent* /*event*/) {
    ++paints_;
    const SpeedColors colors = SpeedColorsFor(palette());
    QPainter p(this);
    p.fillRect(rect(), colors.background);
    const QRect plot = PlotRect();
    if (plot.width() < 4 || plot.height() < 4 || spanMs_ <= 0) return;
    const QFontMetrics metrics(font());
    const qreal unit = std::max<qreal>(1.0, metrics.height() / 14.0);  // follows the UI scale
    const qreal gap = metrics.height() / 4.0;
    const std::int64_t start = nowMs_ - spanMs_;
    const auto x = [&](std::int64_t t) {
        return plot.left() +
               plot.width() * static_cast<qreal>(t - start) / static_cast<qreal>(spanMs_);
    };
    const auto yOn = [&](double v, double top) {
        return plot.bottom() - plot.height() * std::min(v, top) / top;
    };
    const auto y = [&](double v) { return yOn(v, axisTop_); };
    const bool dark = colors.background.lightnessF() < 0.5;
    const QColor taskDown = TaskLineColor(colors.download, dark);
    const QColor taskUp = TaskLineColor(colors.upload, dark);

    // The speed axes: 0, half and the top; the task's on the right in its lines' colour.
    speedLabels_.clear();
    taskLabels_.clear();
    for (int i = 0; i <= 2; ++i) {
        const qreal at = y(axisTop_ * i / 2);
        p.setPen(GridPen(colors.grid));
        p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        const QString label = SpeedText(axisTop_ * i / 2);
        speedLabels_ << label;
        p.setPen(colors.text);
        p.drawText(QRectF(0, at - metrics.height() / 2.0, plot.left() - gap, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
        if (taskTop_ <= 0) continue;
        const QString taskLabel = SpeedText(taskTop_ * i / 2);
        taskLabels_ << taskLabel;
        p.setPen(taskDown);
        p.drawText(QRectF(plot.right() + gap, at - metrics.height() / 2.0,
                          width() - plot.right() - gap, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, taskLabel);
    }
    // The time axis: the time of day at whole minutes or hours.
    timeLabels_.clear();
    const std::int64_t tick = TickMs(spanMs_);
    const std::int64_t offset = QDateTime::fromMSecsSinceEpoch(nowMs_).offsetFromUtc() * 1000LL;
    for (std::int64_t t = ((start + offset) / tick + 1) * tick - offset; t <= nowMs_; t += tick) {
        const qreal at = x(t);
        p.setPen(GridPen(colors.grid));
        p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("HH:mm"));
        timeLabels_ << label;
        p.setPen(colors.text);
        const int w = metrics.horizontalAdvance(label);
        p.drawText(QRectF(at - w / 2.0 - 1, plot.bottom() + metrics.height() / 6.0, w + 2,
                          metrics.height()),
                   Qt::AlignCenter, label);
    }

    p.setClipRect(plot.adjusted(0, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing);
    // A line per series; under the NAS's a filled area, one shape per stretch without a gap.
    // Pixel-wide polylines, not wide pens or stroked paths: the raster engine draws those
    // directly, a wider line is outlined first and its spans handed to worker threads segment by
    // segment (three times the cost of the whole graph at 300 points). The filled area goes
    // without antialiasing: the line over its edge hides the steps.
    const auto series = [&](const SpeedView& view, bool download, const QColor& line,
                            const QColor* fill, int thickness, double top) {
        QPolygonF run;
        run.reserve(static_cast<qsizetype>(view.points.size()) + 2);
        const auto flush = [&] {
            if (run.isEmpty()) return;
            if (fill) {
                QPolygonF area = run;
                area << QPointF(run.last().x(), plot.bottom())
                     << QPointF(run.first().x(), plot.bottom());
                p.setPen(Qt::NoPen);
                p.setBrush(*fill);
                p.setRenderHint(QPainter::Antialiasing, false);
                p.drawPolygon(area);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setBrush(Qt::NoBrush);
            }
            p.setPen(GridPen(line));
            // A thicker line at a larger scale: one more pixel-wide pass a pixel lower.
            for (int pass = 0; pass < thickness; ++pass) {
                p.drawPolyline(run.translated(0, pass));
            }
            run.clear();
        };
        for (const SpeedPoint& pt : view.points) {
            if (pt.gapBefore) flush();
            run << QPointF(x(pt.timeMs), yOn(download ? pt.download : pt.upload, top));
        }
        flush();
    };
    const int nasThickness = std::max(1, qRound(1.5 * unit));
    const int taskThickness = std::max(1, qRound(1.2 * unit));
    series(nas_, true, colors.download, &colors.fillDownload, nasThickness, axisTop_);
    series(nas_, false, colors.upload, &colors.fillUpload, nasThickness, axisTop_);
    if (taskTop_ > 0) {
        series(task_, true, taskDown, nullptr, taskThickness, taskTop_);
        series(task_, false, taskUp, nullptr, taskThickness, taskTop_);
    }
    // The schedule's limits, dashed, on the NAS's axis.
    p.setPen(QPen(colors.limit, 1.2 * unit, Qt::DashLine));
    for (const SpeedLimitStretch& l : limits_) {
        for (const double v : {l.download, l.upload}) {
            if (v >= 0) p.drawLine(QPointF(x(l.fromMs), y(v)), QPointF(x(l.toMs), y(v)));
        }
    }
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(GridPen(colors.grid));
    p.drawRect(plot);
}

}  // namespace tandrel
