/*
 * Saves pictures of windows as PNG files and counts both the files written and the clipped texts
 * found. Save only grabs the widget; the file name, the saving and the clipping check all happen
 * in SavePicture. The outcome goes to stdout and the clipped texts to stderr.
 */
#include "ui/tools/screenshots/shot_writer.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

#include "ui/tools/screenshots/clip_check.h"

namespace tandrel::shots {

bool ShotWriter::Save(QWidget* widget, const QString& name) {
    if (!widget) return false;
    return SavePicture(widget->grab(), name, {widget});
}

bool ShotWriter::SavePicture(const QPixmap& picture, const QString& name,
                             std::initializer_list<const QWidget*> shown) {
    QString file = name + options_.suffix;
    // The scale follows the suffix: "speed" with "-de" and "1.5" becomes speed-de-x1.5.png.
    if (!options_.scale.isEmpty()) file += QStringLiteral("-x") + options_.scale;
    const QString path = QDir(outDir_).filePath(file + QStringLiteral(".png"));
    const bool saved = picture.save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    std::fflush(stdout);
    written_ += saved ? 1 : 0;
    if (!options_.checkClipping) return saved;
    for (const QWidget* widget : shown) {
        for (const QString& line : FindClippedTexts(widget)) {
            std::fprintf(stderr, "clipped in %s: %s\n", qPrintable(file), qPrintable(line));
            ++clipped_;
        }
    }
    // Clipped texts leave the result alone; they show only in clipped().
    return saved;
}

}  // namespace tandrel::shots
