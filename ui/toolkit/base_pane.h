#pragma once
// Base of the panes a NAS page embeds (the Downloads panel, the details, the category, search
// and RSS panes and their results): plain child widgets, so Escape, Enter and close() have no
// dialog meaning in them. Like the dialogs (base_dlg.h) they keep the user-interface font and
// paint their background in the window colour.

#include <QWidget>

namespace tandrel {

class CBasePane : public QWidget {
    Q_OBJECT

  public:
    explicit CBasePane(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tandrel
