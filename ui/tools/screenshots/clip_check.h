#pragma once
// Finds texts a window shows cut off: labels, buttons, check boxes and group titles narrower (or,
// when wrapped, lower) than their text needs, or reaching out of the widget that holds them;
// fields and drop-down lists too narrow for their text; column headers too narrow for their
// titles; list cells cut without "…", cut with no tool tip that shows them whole, or cut while
// the columns leave width unused. Translations longer than English show where a layout does
// not grow.

#include <QString>
#include <QStringList>

class QWidget;

namespace tandrel::shots {

// One line per clipped text: "<class> '<text>': <what is short>".
QStringList FindClippedTexts(const QWidget* window);

}  // namespace tandrel::shots
