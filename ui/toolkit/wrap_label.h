#pragma once
// A word-wrapped label that is always as high as its lines at its width: layouts that do not
// ask heights for widths (a page of a sheet, a group box) would otherwise keep the height of
// its first guess, and a text that wraps into one more line (a longer translation, another
// scale) would be cut.

#include <QLabel>
#include <QResizeEvent>

namespace tandrel {

class CWrapLabel : public QLabel {
  public:
    explicit CWrapLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent) {
        setWordWrap(true);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const int lines = heightForWidth(width());
        if (lines > 0 && minimumHeight() != lines) setMinimumHeight(lines);
    }
};

}  // namespace tandrel
