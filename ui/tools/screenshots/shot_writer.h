#pragma once
// Writes a window's picture under the scene's name and, when asked, reports the texts it shows
// cut off (for the translations, whose texts are longer than English).

#include <QString>
#include <initializer_list>

class QPixmap;
class QWidget;

namespace tandrel::shots {

struct ShotOptions {
    QString languageCode;        // the "Lang" setting of the run; empty for English
    QString suffix;              // appended to every file name ("-de"); empty for English
    bool checkClipping = false;  // report every clipped text; the run then fails on any
    QString scale;               // Qt's scale factor for the windows ("1.5"); empty for 1
};

class ShotWriter {
  public:
    ShotWriter(QString outDir, ShotOptions options)
        : outDir_(std::move(outDir)), options_(std::move(options)) {}

    bool Save(QWidget* widget, const QString& name);
    // A picture composed of several windows; each of them is checked.
    bool SavePicture(const QPixmap& picture, const QString& name,
                     std::initializer_list<const QWidget*> shown);
    int written() const { return written_; }
    int clipped() const { return clipped_; }
    const ShotOptions& options() const { return options_; }

  private:
    QString outDir_;
    ShotOptions options_;
    int written_ = 0;
    int clipped_ = 0;
};

}  // namespace tandrel::shots
