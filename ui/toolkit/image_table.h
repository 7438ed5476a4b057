#pragma once
// Every image of the windows by slot number (0 to 68), drawn from the SVG icons compiled into
// the program at the size of the display scale.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tandrel {

class ImageTable {
  public:
    static constexpr int kSlotCount = 69;

    enum class State { kNormal, kHover, kPressed, kDisabled };

    // `scaleIndex` is UiScale's index (0, 1 or 2).
    explicit ImageTable(int scaleIndex);

    int scaleIndex() const { return scaleIndex_; }

    // True when the slot has an image; false outside the table and for slots no window uses.
    bool Has(int slot) const;
    // The image's size in layout pixels; an invalid size when the slot has none.
    QSize Size(int slot) const;
    // The number of images side by side in the slot (a strip); 0 when it has none.
    int ImageCount(int slot) const;
    // The image, drawn sharp for `devicePixelRatio`; a null pixmap when the slot has none.
    QPixmap Pixmap(int slot, qreal devicePixelRatio = 1.0) const;

  private:
    int scaleIndex_;
};

// The application icon.
QString AppIconResource();

}  // namespace tandrel
