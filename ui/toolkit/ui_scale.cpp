/*
 * Font measurements become dialog base units, which then give pixel sizes and one of three scale
 * steps. MeasureUiScale works on the rounded base unit, so a base of 9 gives 22.5 and selects
 * 1.25, while 11 gives 27.5 and selects 1.5.
 */
#include "ui/toolkit/ui_scale.h"

#include <QFontMetricsF>
#include <cmath>

namespace tandrel {
namespace {

// MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
    // Multiplying as double keeps a * b from overflowing int.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

int UiScale::Scaled(int pixels) const {
    return static_cast<int>(std::lround(pixels * factor));
}

QSize UiScale::Scaled(QSize size) const {
    return QSize(Scaled(size.width()), Scaled(size.height()));
}

UiScale ScaleForTenDialogUnits(double pixels) {
    if (pixels >= 27.5) return {2, 1.5};
    if (pixels >= 22.5) return {1, 1.25};
    return {0, 1.0};
}

int DialogBaseUnitX(const QFont& font) {
    QFontMetricsF metrics(font);
    double width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // At least 1, so that a font without usable widths does not shrink dialog sizes to nothing.
    return std::max(1, static_cast<int>(std::lround(width / 52.0)));
}

int DialogBaseUnitY(const QFont& font) {
    return std::max(1, static_cast<int>(std::lround(QFontMetricsF(font).height())));
}

int DluToPixelsX(const QFont& font, int units) {
    // A horizontal base unit is 4 dialog units, a vertical one 8: 7 units at base 6 give 10.5,
    // rounded to 11.
    return MulDiv(units, DialogBaseUnitX(font), 4);
}

int DluToPixelsY(const QFont& font, int units) {
    return MulDiv(units, DialogBaseUnitY(font), 8);
}

UiScale MeasureUiScale(const QFont& font) {
    return ScaleForTenDialogUnits(10.0 * DialogBaseUnitX(font) / 4.0);
}

}  // namespace tandrel
