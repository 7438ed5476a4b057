/*
 * Renders images from SVG resources, by slot number and at one of three scales. Describe maps a
 * slot to its files, state and base size, and the other lookups start from it, so a new slot needs
 * an entry there and must lie below kSlotCount. Pixmap lays out one cell per file, and DrawIcon
 * adds the look of the state, so the images of one button share a single SVG.
 */
#include "ui/toolkit/image_table.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tandrel {
namespace {

using State = ImageTable::State;

struct SlotImage {
    const char* file;  // under :/icons/; several files make a strip, '|'-separated
    State state;
    QSize base;  // one image's size at scale 1.0
};

constexpr QSize kToolbarButton(28, 28);
constexpr QSize kClearButton(16, 16);
constexpr QSize kCategoryImage(34, 17);
constexpr QSize kToolbarRow(4, 34);
constexpr QSize kFileImage(17, 17);

constexpr const char* kCategories =
    "category-all|category-downloading|category-completed|category-active|category-inactive";

std::optional<SlotImage> Describe(int slot) {
    // The toolbar of the Downloads panel: four images per button, slots 9 to 34.
    struct Button {
        int first;
        const char* file;
        int count;
    };
    constexpr Button kButtons[] = {
        {9, "add", 3}, {12, "remove", 4}, {16, "start", 4},       {20, "pause", 4},
        {24, "up", 4}, {28, "down", 4},   {32, "preferences", 3},
    };
    for (const Button& button : kButtons) {
        if (slot >= button.first && slot < button.first + button.count) {
            // The offset within the button's range is the state: slot 18 belongs to "start" and
            // gives 18 - 16 = 2. The values of State must therefore keep the order of the slots.
            return SlotImage{button.file, static_cast<State>(slot - button.first), kToolbarButton};
        }
    }
    switch (slot) {
        case 46:  // the size every toolbar button takes
            return SlotImage{"add", State::kNormal, kToolbarButton};
        case 53:  // the least height of the toolbar row
            return SlotImage{"toolbar-row", State::kNormal, kToolbarRow};
        case 54:
            return SlotImage{kCategories, State::kNormal, kCategoryImage};
        case 55:  // the files of a task in the details: wanted, not wanted
            return SlotImage{"file-wanted|file-unwanted", State::kNormal, kFileImage};
        case 65:
        case 66:
        case 67:
        case 68:
            return SlotImage{"clear", static_cast<State>(slot - 65), kClearButton};
        default:
            return std::nullopt;
    }
}

constexpr std::array<double, 3> kFactors = {1.0, 1.25, 1.5};

QSize ScaledSize(QSize base, int scaleIndex) {
    // The constructor clamps the index to 0 to 2, the range of kFactors.
    double factor = kFactors[static_cast<size_t>(scaleIndex)];
    // Rounds to the nearest whole number, halves upwards: 17 becomes 21 at 1.25 (21.25) and 26 at
    // 1.5 (25.5).
    return QSize(static_cast<int>(std::lround(base.width() * factor)),
                 static_cast<int>(std::lround(base.height() * factor)));
}

// Draws one icon into `cell` with the look of its state.
void DrawIcon(QPainter& painter, const QString& file, QRectF cell, State state) {
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(file));
    // An icon that cannot be loaded leaves its cell empty; the rest of the strip is still drawn.
    if (!renderer.isValid()) return;
    // Square icons stay square inside wider cells (the category strip).
    double side = std::min(cell.width(), cell.height());
    // In a 34 x 17 cell the side is 17, so the icon starts 8.5 from the left.
    QRectF target(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2,
                  side, side);
    // The frame is filled before the icon is rendered, so it lies behind it.
    if (state == State::kHover || state == State::kPressed) {
        QPainterPath frame;
        frame.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), cell.width() / 6,
                             cell.height() / 6);
        painter.fillPath(frame,
                         state == State::kHover ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 60));
    }
    // The pressed icon sinks by 1 in a cell 28 high, and in proportion at other scales; the frame
    // stays in place.
    if (state == State::kPressed) target.translate(0, cell.height() / 28.0);
    if (state == State::kDisabled) painter.setOpacity(0.35);
    // Leaves a margin of a fourteenth on each side: a target 28 wide gives the icon 24.
    renderer.render(&painter, target.adjusted(target.width() / 14, target.height() / 14,
                                              -target.width() / 14, -target.height() / 14));
    // The cells of a strip share the painter, so the opacity must be put back for the next icon.
    painter.setOpacity(1.0);
}

}  // namespace

ImageTable::ImageTable(int scaleIndex) : scaleIndex_(std::clamp(scaleIndex, 0, 2)) {}

bool ImageTable::Has(int slot) const {
    // The methods below dereference the result of Describe after this check alone.
    return slot >= 0 && slot < kSlotCount && Describe(slot).has_value();
}

int ImageTable::ImageCount(int slot) const {
    if (!Has(slot)) return 0;
    return static_cast<int>(QString::fromLatin1(Describe(slot)->file).count(QLatin1Char('|'))) + 1;
}

QSize ImageTable::Size(int slot) const {
    if (!Has(slot)) return {};
    QSize one = ScaledSize(Describe(slot)->base, scaleIndex_);
    // One cell is rounded first and then multiplied, so cell borders fall on whole units: slot 54
    // at factor 1.25 has five cells of 43 x 21, 215 x 21 in all.
    return QSize(one.width() * ImageCount(slot), one.height());
}

QPixmap ImageTable::Pixmap(int slot, qreal devicePixelRatio) const {
    if (!Has(slot)) return {};
    SlotImage image = *Describe(slot);
    QSize one = ScaledSize(image.base, scaleIndex_);
    QStringList files = QString::fromLatin1(image.file).split(QLatin1Char('|'));
    qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QSize logical(one.width() * static_cast<int>(files.size()), one.height());
    QImage canvas(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that drawing uses logical units: a 28 x 28 image at ratio
    // 2 has 56 x 56 pixels, yet its cell is still 28 wide.
    canvas.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, which would show through wherever no icon is drawn.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < files.size(); ++i) {
        QRectF cell(i * one.width(), 0, one.width(), one.height());
        // This image fills its cell from edge to edge; DrawIcon would shrink it to a centred
        // square.
        if (files[i] == QLatin1String("toolbar-row")) {
            QSvgRenderer(QStringLiteral(":/icons/toolbar-row.svg")).render(&painter, cell);
        } else {
            DrawIcon(painter, files[i], cell, image.state);
        }
    }
    // Painting has to be finished before the canvas is converted.
    painter.end();
    return QPixmap::fromImage(canvas);
}

QString AppIconResource() {
    return QStringLiteral(":/icons/tandrel.svg");
}

}  // namespace tandrel
