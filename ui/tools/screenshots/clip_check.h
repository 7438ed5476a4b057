#pragma once
// Finds texts a window shows cut off: labels, buttons, check boxes and group titles narrower (or,
// when wrapped, lower) than their text needs, or reaching out of the widget that holds them.
// Translations longer than English show where a layout does not grow.

#include <QString>
#include <QStringList>

class QWidget;

namespace tandrel::shots {

// One line per clipped text: "<class> '<text>': <what is short>".
QStringList FindClippedTexts(const QWidget* window);

}  // namespace tandrel::shots
