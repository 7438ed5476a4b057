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
    // Roles, not colours copied once: a palette applied later (a dark desktop) is followed.
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Button);
    header->setForegroundRole(QPalette::ButtonText);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

}  // namespace tandrel
