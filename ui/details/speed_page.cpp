/*
 * Shows the speed history as a legend and a graph for a span the user picks. Refresh is the
 * centre: it reads thinned views from the speed log, builds the legend items, and hands the views
 * to the graph when the graph's key has changed or graphStale_ is set. Recorded polls, the quiet
 * timer, a new source, a new span and showing the tab all lead to it, and it returns early while
 * the page is hidden or has no log. The schedule's limits come from the session's records, which
 * AskForScheduleOnce fills on request.
 */
#include "ui/details/speed_page.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "api/families/schedule_limits.h"
#include "api/families/speed_log.h"
#include "api/session/nas_session.h"
#include "core/settings/speed_graph_settings.h"
#include "core/strings/string_table.h"
#include "core/values/speed_history.h"
#include "ui/app/ornell_app.h"
#include "ui/details/speed_graph.h"
#include "ui/details/speed_legend.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/speed_colors.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextSpan5 = 9641;
constexpr int kTextSpan30 = 9642;
constexpr int kTextSpan360 = 9643;
constexpr int kTextDownloadPeak = 9644;  // "Download: %s, peak %s"
constexpr int kTextUploadPeak = 9645;
constexpr int kTextTaskSpeeds = 9646;  // "Selected task: download %s, upload %s"
constexpr int kTextLimitLegend = 9647;
constexpr int kTextSpanTip = 9648;

// Parallel to kSpeedGraphSpans: the constructor uses one index for both, so the order and the
// length must match.
constexpr int kSpanTexts[] = {kTextSpan5, kTextSpan30, kTextSpan360};

// Null while there is no application object; the result goes straight to the functions that load
// and save the span.
platform::RegistryStore* Store() {
    COrnellApp* app = COrnellApp::instance();
    return app ? app->store() : nullptr;
}

}  // namespace

CSpeedPage::CSpeedPage(NasSession& session, QWidget* parent)
    : CBasePropPage(parent), session_(session), spanMinutes_(LoadSpeedGraphSpan(Store())) {
    span_ = new QComboBox(this);
    span_->setObjectName(QStringLiteral("speedSpan"));
    for (std::size_t i = 0; i < kSpeedGraphSpans.size(); ++i) {
        span_->addItem(UiText(kSpanTexts[i]), static_cast<uint>(kSpeedGraphSpans[i]));
    }
    span_->setToolTip(UiText(kTextSpanTip));
    span_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    span_->setCurrentIndex(span_->findData(static_cast<uint>(spanMinutes_)));
    // QComboBox emits activated for a user's choice but not for setCurrentIndex. A span set from
    // code through SetSpanMinutes is therefore neither saved nor announced by spanChosen.
    connect(span_, &QComboBox::activated, this, [this](int index) {
        const auto minutes = static_cast<std::uint32_t>(span_->itemData(index).toUInt());
        SetSpanMinutes(minutes);
        SaveSpeedGraphSpan(Store(), minutes);
        emit spanChosen(minutes);
    });

    // Restarted by every recorded poll: it fires only while none comes.
    quiet_.setInterval(static_cast<int>(SpeedHistory::kPollMs * 3 / 2));
    connect(&quiet_, &QTimer::timeout, this, &CSpeedPage::Refresh);

    legend_ = new CSpeedLegend(this);
    graph_ = new CSpeedGraph(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(span_, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(legend_, 1, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(graph_, 1);
    Refresh();
}

// The log is not owned and is read again at each refresh, so it must stay valid until another
// source is set or the page is gone. An empty clock makes Refresh use 0 as the current time.
void CSpeedPage::SetSource(const SpeedLog* log, std::function<std::int64_t()> clock) {
    graphStale_ = true;
    log_ = log;
    clock_ = std::move(clock);
    Refresh();
}

void CSpeedPage::SetSpanMinutes(std::uint32_t minutes) {
    graphStale_ = true;
    // A value that is not one of the offered spans leaves the shown span and the selector as they
    // were.
    if (std::find(kSpeedGraphSpans.begin(), kSpeedGraphSpans.end(), minutes) ==
        kSpeedGraphSpans.end())
        return;
    spanMinutes_ = minutes;
    const int index = span_->findData(static_cast<uint>(minutes));
    if (span_->currentIndex() != index) span_->setCurrentIndex(index);
    Refresh();
}

void CSpeedPage::OnSpeedsRecorded() {
    // Hidden: the panel keeps the history, nothing is drawn or laid out here.
    if (!isVisible()) return;
    Refresh();
    quiet_.start();
}

void CSpeedPage::showEvent(QShowEvent* event) {
    CBasePropPage::showEvent(event);
    AskForScheduleOnce();
    // Forces a redraw even if the key still matches the one from before the tab was hidden.
    graphStale_ = true;
    Refresh();
    quiet_.start();
}

void CSpeedPage::hideEvent(QHideEvent* event) {
    CBasePropPage::hideEvent(event);
    quiet_.stop();
}

// The schedule is read once while the tab is first shown (its limits are drawn); every later
// read or write of the preferences sheet keeps it current.
void CSpeedPage::AskForScheduleOnce() {
    // While the session is not connected the flag stays false, so the next showing of the tab
    // tries again.
    if (scheduleAsked_ || !session_.IsConnected()) return;
    if (session_.records().schedule().Read([](const KnownSchedule& s) { return s.known; })) {
        scheduleAsked_ = true;
        return;
    }
    if (!scope_) scope_ = new RequestScope(session_, this);
    // The flag takes the result of Post, so a request that was not accepted is tried again at the
    // next showing.
    scheduleAsked_ = scope_->Post(RequestKind::PrefBundle, {});
}

// Brings the legend up to date first and then decides whether the graph needs new data. The legend
// follows every call that gets past the first check, the graph only some of them.
void CSpeedPage::Refresh() {
    if (!log_ || !isVisible()) return;
    ++refreshes_;
    const std::int64_t now = clock_ ? clock_() : 0;
    const std::int64_t spanMs = static_cast<std::int64_t>(spanMinutes_) * 60'000;
    const std::size_t points = graph_->PointsWanted();
    SpeedView nas = log_->nas().View(now, spanMs, points);
    SpeedView task;
    // A selected task without samples yet gets no lines and no legend item; its view stays empty.
    const bool taskShown = !log_->selectedTask().empty() && log_->task().size() > 0;
    if (taskShown) task = log_->task().View(now, spanMs, points);

    const SpeedColors colors = SpeedColorsFor(palette());
    // The current sample can be missing, and then the legend shows "--" for the speed while the
    // peak of the span is still given.
    const std::optional<SpeedSample> current = log_->nas().Current(now);
    const std::u16string none = u"--";
    const auto speed = [&](const std::optional<SpeedSample>& sample, bool download) {
        return sample ? FormatSpeed(download ? sample->download : sample->upload) : none;
    };
    const auto text = [](int id, const std::u16string& a, const std::u16string& b) {
        return QString::fromStdU16String(LoadText(id, a, b));
    };
    std::vector<CSpeedLegend::Item> items;
    items.push_back({colors.download, CSpeedLegend::Mark::kBox,
                     text(kTextDownloadPeak, speed(current, true), FormatSpeed(nas.peakDownload))});
    items.push_back({colors.upload, CSpeedLegend::Mark::kBox,
                     text(kTextUploadPeak, speed(current, false), FormatSpeed(nas.peakUpload))});

    std::vector<SpeedLimitStretch> limits;
    session_.records().schedule().Read([&](const KnownSchedule& s) {
        // The limits are cut to the same window as the views: at a span of 30 minutes, the
        // 1,800,000 ms up to now.
        if (s.known) limits = ScheduleLimits(s.schedule, now - spanMs, now);
    });
    if (!limits.empty()) {
        items.push_back({colors.limit, CSpeedLegend::Mark::kDash, UiText(kTextLimitLegend)});
    }
    if (taskShown) {
        const std::optional<SpeedSample> t = log_->task().Current(now);
        // The task's line colours are derived from the NAS's colours and depend on whether the
        // background is dark, here a lightness below one half.
        const bool dark = colors.background.lightnessF() < 0.5;
        items.push_back({TaskLineColor(colors.download, dark), CSpeedLegend::Mark::kBox,
                         text(kTextTaskSpeeds, speed(t, true), speed(t, false)), true});
    }
    legend_->SetItems(std::move(items));
    // The graph moves on by whole points: a span of 30 minutes has one point per two polls, of
    // 6 hours one per 19, so most polls of the longer spans change only the newest point a
    // little. It is drawn again once a point begins (or anything else it shows changes); the
    // legend's values follow every poll.
    const GraphKey key{spanMs,
                       nas.bucketMs > 0 ? now / nas.bucketMs : now,
                       taskShown ? log_->selectedTask() : std::u16string(),
                       limits.size(),
                       graph_->size(),
                       nas.points.size()};
    if (key == graphKey_ && !graphStale_) return;
    graphKey_ = key;
    graphStale_ = false;
    graph_->SetData(std::move(nas), std::move(task), now, spanMs, std::move(limits));
}

// Marks the graph for the next refresh; the resize itself does not start one.
void CSpeedPage::resizeEvent(QResizeEvent* event) {
    CBasePropPage::resizeEvent(event);
    graphStale_ = true;
}

void CSpeedPage::changeEvent(QEvent* event) {
    CBasePropPage::changeEvent(event);
    // Colours are not part of GraphKey, so a new palette has to be flagged here or the key could
    // still match.
    if (event->type() == QEvent::PaletteChange) graphStale_ = true;
}

}  // namespace tandrel
