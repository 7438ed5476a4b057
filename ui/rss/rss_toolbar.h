#pragma once
// The toolbar row of the RSS results pane: one button per operation, each with its tool tip.

#include <QWidget>
#include <array>

class QToolButton;

namespace tandrel {

class RssToolbar : public QWidget {
    Q_OBJECT

  public:
    enum class Tool { Add, Remove, Edit, Update, FilterManager, Download, Open };
    static constexpr int kToolCount = 7;

    explicit RssToolbar(QWidget* parent = nullptr);

    QToolButton* button(Tool tool) const { return buttons_[static_cast<size_t>(tool)]; }

  private:
    std::array<QToolButton*, kToolCount> buttons_{};
};

// The sort directions every NAS page's results pane shares: the items' local direction and
// whether the overview's arrow points down.
struct RssSortShare {
    int itemDirection = 1;
    bool feedsDescending = false;

    // The one held by the application object.
    static RssSortShare& ForApplication();
};

}  // namespace tandrel
