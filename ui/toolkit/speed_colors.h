#pragma once
// The colours and the small pixmap of the speed graphs, taken from the desktop's palette: the
// hues stay the same, their lightness follows a light or dark theme.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <cstdint>

class QPalette;

namespace tandrel {

class SpeedHistory;

struct SpeedColors {
    QColor download;
    QColor upload;
    QColor fillDownload;  // the line's colour, mostly transparent
    QColor fillUpload;
    QColor grid;
    QColor text;
    QColor background;
    QColor limit;  // the schedule's limits
};

SpeedColors SpeedColorsFor(const QPalette& palette);
// The selected task's line of the same direction: darker on a light theme, lighter on a dark.
QColor TaskLineColor(const QColor& line, bool dark);

// The last minutes of a history as two lines on `size` (device-independent pixels) at
// `devicePixelRatio`; transparent where nothing was heard.
QPixmap SpeedSparkline(const SpeedHistory& history, std::int64_t nowMs, std::int64_t spanMs,
                       QSize size, const QPalette& palette, qreal devicePixelRatio = 1.0);

}  // namespace tandrel
