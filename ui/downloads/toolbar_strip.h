#pragma once
// The background of the Downloads panel's toolbar row and of the category pane's header: the
// toolbar-row image stretched over the strip.

#include <QPixmap>
#include <QWidget>

namespace tandrel {

class ImageTable;

class ToolbarStrip : public QWidget {
    Q_OBJECT

  public:
    ToolbarStrip(const ImageTable& images, QWidget* parent = nullptr);

    // The least height of the row (the toolbar-row image's height).
    int minimumRowHeight() const { return minimumHeight_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap background_;
    int minimumHeight_;
};

}  // namespace tandrel
