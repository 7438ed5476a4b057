/*
 * Builds a pane's title label, styling it through its own palette and font; `parent` owns the
 * label, or the caller does when `parent` is null.
 */
#include "ui/toolkit/pane_header.h"

#include <QLabel>

namespace tandrel {
namespace {

constexpr int kTextIndent = 8;

}  // namespace

QLabel* CreatePaneHeader(const QString& title, QWidget* parent) {
    auto* header = new QLabel(title, parent);
    header->setObjectName(QStringLiteral("paneHeader"));
    header->setIndent(kTextIndent);
    // A child widget does not fill its background by default, so the Window colour set below would
    // not show.
    header->setAutoFillBackground(true);
    QPalette colours = header->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    header->setPalette(colours);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

}  // namespace tandrel
