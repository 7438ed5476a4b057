#pragma once
// The display scale chosen at start-up from the width of dialog units in the user-interface
// font, and the conversion of dialog units to pixels.

#include <QFont>
#include <QSize>

namespace tandrel {

struct UiScale {
    int index = 0;        // 0, 1 or 2
    double factor = 1.0;  // 1.0, 1.25 or 1.5

    // A fixed pixel size of the windows at this scale.
    int Scaled(int pixels) const;
    QSize Scaled(QSize size) const;
};

// The scale for a width of 10 dialog units in pixels: 1.5 from 27.5, 1.25 from 22.5.
UiScale ScaleForTenDialogUnits(double pixels);

// The horizontal dialog base unit of `font`: the average width of the 52 letters A-Z and a-z,
// rounded, in the pixels Qt lays windows out in. Qt's own high-DPI factor is left out, so the
// scale never multiplies on top of it.
int DialogBaseUnitX(const QFont& font);
// The vertical base unit: the font's height.
int DialogBaseUnitY(const QFont& font);

// Dialog units to pixels as the original's dialogs converted them (rounded).
int DluToPixelsX(const QFont& font, int units);
int DluToPixelsY(const QFont& font, int units);

// Measures 10 dialog units of `font` and picks the scale.
UiScale MeasureUiScale(const QFont& font);

}  // namespace tandrel
