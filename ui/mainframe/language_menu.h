#pragma once
// Options > Language: the desktop's language and the sixteen languages, each in its own name.
// Choosing one writes "Lang"; the texts change at the next start.

#include <QMenu>

namespace tandrel {

class COrnellApp;

class CLanguageMenu : public QMenu {
    Q_OBJECT
  public:
    CLanguageMenu(COrnellApp& app, QWidget* parent);

    // The entry of a code ("" for the desktop's language); null when there is none.
    QAction* ActionForCode(const QString& code) const;

  private:
    void Choose(const QString& code);

    COrnellApp& app_;
};

}  // namespace tandrel
