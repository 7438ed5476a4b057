#pragma once
// A one-line edit that tells its owner about Enter (posted) and swallows Escape.

#include <QLineEdit>

namespace tandrel {

class CEditExt : public QLineEdit {
    Q_OBJECT

  public:
    explicit CEditExt(QWidget* parent = nullptr);

  signals:
    // Posted: arrives through the event loop after the key was handled.
    void editEnter();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tandrel
