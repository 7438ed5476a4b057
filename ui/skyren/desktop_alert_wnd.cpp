/*
 * Builds the alert's corner window, slides it in from below the screen's usable area and reports
 * once how it ended. Both buttons, the caption's cross and the auto-close timer all lead to one
 * closing routine, where the first to arrive decides the result. The timer belongs to the alert
 * but is shared with the frame, which stops and restarts it as the pointer enters and leaves.
 */
#include "ui/skyren/desktop_alert_wnd.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/skyren/skyren_texts.h"

namespace tandrel::skyren {
namespace {

// The pop-up's settings: opacity 200 of 255, a slide of 30 ms per step over about ten steps.
constexpr double kOpacity = 200.0 / 255.0;
constexpr int kSlideMillis = 300;
constexpr int kMargin = 12;

// The frame: pauses the auto-close while the pointer rests on it.
class AlertFrame : public QWidget {
  public:
    explicit AlertFrame(QTimer* timer)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          timer_(timer) {}

  protected:
    void enterEvent(QEnterEvent*) override { timer_->stop(); }
    // Leaving starts the full interval again, not what was left of it. An interval of 0 means that
    // no auto-close was asked for; starting the timer then would close the window at once.
    void leaveEvent(QEvent*) override {
        if (timer_->interval() > 0) timer_->start();
    }

  private:
    QTimer* timer_;
};

}  // namespace

CSkyrenDesktopAlertDlg::CSkyrenDesktopAlertDlg(const QString& product, QWidget* parent)
    : QWidget(parent) {
    auto* title = new QLabel(SkyrenText(text::kUpdatesReady), this);
    title->setObjectName(QStringLiteral("alertTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(12);
    title->setFont(bold);
    auto* body = new QLabel(SkyrenText(text::kReadyForDownload, product.toStdU16String()), this);
    body->setObjectName(QStringLiteral("alertText"));
    body->setWordWrap(true);
    detail_ = new QPushButton(SkyrenText(text::kDetail), this);
    detail_->setDefault(true);
    close_ = new QPushButton(SkyrenText(text::kClose), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(detail_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

CSkyrenDesktopAlertWnd::CSkyrenDesktopAlertWnd(std::chrono::milliseconds autoClose)
    : autoClose_(autoClose) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Finish(false); });
}

// The frame has no parent, so it is deleted here. This runs before the members are destroyed, so
// the timer the frame points to outlives it.
CSkyrenDesktopAlertWnd::~CSkyrenDesktopAlertWnd() {
    delete window_;
}

void CSkyrenDesktopAlertWnd::Show(const QString& product) {
    auto* frame = new AlertFrame(&timer_);
    window_ = frame;
    frame->setObjectName(QStringLiteral("CSkyrenDesktopAlertWnd"));
    frame->setWindowTitle(SkyrenText(text::kTitle));
    frame->setWindowOpacity(kOpacity);
    frame->setAutoFillBackground(true);

    // The small caption: the title and a close cross.
    auto* caption = new QWidget(frame);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Highlight);
    auto* captionText = new QLabel(SkyrenText(text::kTitle), caption);
    captionText->setForegroundRole(QPalette::HighlightedText);
    auto* cross = new QToolButton(caption);
    cross->setText(QStringLiteral("\u00d7"));
    cross->setToolTip(SkyrenText(text::kClose));
    cross->setAutoRaise(true);
    cross->setForegroundRole(QPalette::HighlightedText);
    auto* captionRow = new QHBoxLayout(caption);
    captionRow->setContentsMargins(6, 1, 2, 1);
    captionRow->addWidget(captionText, 1);
    captionRow->addWidget(cross);

    content_ = new CSkyrenDesktopAlertDlg(product, frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(caption);
    layout->addWidget(content_);
    connect(content_->detailButton(), &QPushButton::clicked, this, [this] { Finish(true); });
    connect(content_->closeButton(), &QPushButton::clicked, this, [this] { Finish(false); });
    connect(cross, &QToolButton::clicked, this, [this] { Finish(false); });

    frame->adjustSize();
    frame->resize(qMax(frame->width(), 320), frame->height());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With a usable area of 1920 x 1040 at the origin, right() is 1919 and bottom() is 1039, so a
    // 320 x 120 frame ends at (1587, 907). It starts at (1587, 1040), just below the area, and
    // only its height changes during the slide.
    const QPoint end(area.right() - frame->width() - kMargin,
                     area.bottom() - frame->height() - kMargin);
    const QPoint start(end.x(), area.bottom() + 1);
    frame->move(start);
    frame->show();
    auto* slide = new QPropertyAnimation(frame, "pos", frame);
    slide->setDuration(kSlideMillis);
    slide->setStartValue(start);
    slide->setEndValue(end);
    // The animation deletes itself at the end of the slide; as a child of the frame it also goes
    // if the frame is deleted earlier.
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    // With a time of zero or less the timer is never started, and the alert stays until the user
    // answers it.
    if (autoClose_.count() > 0) {
        timer_.setInterval(static_cast<int>(autoClose_.count()));
        timer_.start();
    }
}

// The flag makes the first result final: a later click or time-out returns at once, so closed() is
// emitted a single time. The window is only hidden here; the destructor deletes it.
void CSkyrenDesktopAlertWnd::Finish(bool detail) {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    if (window_) window_->hide();
    emit closed(detail);
}

}  // namespace tandrel::skyren
