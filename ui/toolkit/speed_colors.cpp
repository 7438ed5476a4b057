/*
 * Derives the speed graphs' colours from a palette and draws a history as a small two-line pixmap.
 * SpeedSparkline asks the history for a view of the span, takes its colours from SpeedColorsFor
 * and paints download first, so upload lies on top where the lines cross. Nothing is kept between
 * calls.
 */
#include "ui/toolkit/speed_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>

#include "core/values/speed_history.h"

namespace tandrel {

SpeedColors SpeedColorsFor(const QPalette& palette) {
    SpeedColors c;
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    const bool dark = c.background.lightnessF() < 0.5;
    // Blue and green read apart for most colour vision; a dark theme gets lighter tones.
    c.download = dark ? QColor(0x5d, 0xa9, 0xf6) : QColor(0x1f, 0x6f, 0xc5);
    c.upload = dark ? QColor(0x6c, 0xd4, 0x8a) : QColor(0x2a, 0x8f, 0x47);
    c.fillDownload = c.download;
    c.fillDownload.setAlphaF(dark ? 0.30f : 0.22f);
    c.fillUpload = c.upload;
    c.fillUpload.setAlphaF(dark ? 0.30f : 0.22f);
    c.grid = c.text;
    c.grid.setAlphaF(0.18f);
    c.limit = dark ? QColor(0xf0, 0xa0, 0x50) : QColor(0xc0, 0x5a, 0x10);
    return c;
}

QColor TaskLineColor(const QColor& line, bool dark) {
    return dark ? line.lighter(150) : line.darker(170);
}

QPixmap SpeedSparkline(const SpeedHistory& history, std::int64_t nowMs, std::int64_t spanMs,
                       QSize size, const QPalette& palette, qreal devicePixelRatio) {
    // Allocated in device pixels, painted in device-independent ones: 100 by 20 at a ratio of 2
    // makes 200 by 40.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (size.isEmpty() || spanMs <= 0) return pixmap;
    const SpeedView view =
        history.View(nowMs, spanMs, static_cast<std::size_t>(std::max(2, size.width())));
    const float peak = std::max(view.peakDownload, view.peakUpload);
    if (view.points.empty()) return pixmap;
    const SpeedColors colors = SpeedColorsFor(palette);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height() - 1;
    const auto x = [&](std::int64_t t) {
        return w * static_cast<qreal>(t - (nowMs - spanMs)) / static_cast<qreal>(spanMs);
    };
    // Both lines share one peak, so their heights compare. For a height of 20, h is 19: the peak
    // lands at 0.5 and zero at 19.5. A peak of zero puts both lines at the bottom and avoids the
    // division.
    const auto y = [&](float v) { return peak > 0 ? h - h * v / peak + 0.5 : h + 0.5; };
    for (int line = 0; line < 2; ++line) {
        QPainterPath path;
        bool open = false;
        for (const SpeedPoint& p : view.points) {
            const QPointF at(x(p.timeMs), y(line == 0 ? p.download : p.upload));
            // A gap starts a new subpath, so no line bridges the silent time.
            if (!open || p.gapBefore) {
                path.moveTo(at);
                open = true;
            } else {
                path.lineTo(at);
            }
        }
        painter.setPen(QPen(line == 0 ? colors.download : colors.upload, 1.2));
        painter.drawPath(path);
    }
    return pixmap;
}

}  // namespace tandrel
