#pragma once
// A flat image button: one of four images (normal, hover, pressed, disabled) from the image
// table, an optional tool tip, no caption.

#include <QAbstractButton>
#include <array>

namespace tandrel {

class ImageTable;

class CBaseButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Look { kNormal, kHover, kPressed, kDisabled };

    explicit CBaseButton(QWidget* parent = nullptr);

    // The four images by slot; a slot without an image draws nothing in that state. The button
    // keeps its size until SetImageSize or resize.
    void SetImages(const ImageTable& table, int normal, int hover, int pressed, int disabled);
    void SetToolTipText(const QString& text) { setToolTip(text); }

    // The state the button shows now, and the slot of its image.
    Look CurrentLook() const;
    int CurrentSlot() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::array<int, 4> slots_{-1, -1, -1, -1};
    std::array<QPixmap, 4> images_;
    bool hovered_ = false;
};

}  // namespace tandrel
