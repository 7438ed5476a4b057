#pragma once
// A header whose columns look fixed: no divider cursor, no resizing by the user.

#include <QHeaderView>

namespace tandrel {

class CFixedSizeHeader : public QHeaderView {
    Q_OBJECT

  public:
    explicit CFixedSizeHeader(Qt::Orientation orientation = Qt::Horizontal,
                              QWidget* parent = nullptr);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace tandrel
