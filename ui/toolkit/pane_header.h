#pragma once
// The header strip of a NAS page's pane: the pane's title in bold on the button colour.

#include <QString>

class QLabel;
class QWidget;

namespace tandrel {

QLabel* CreatePaneHeader(const QString& title, QWidget* parent);

}  // namespace tandrel
