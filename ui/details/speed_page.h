#pragma once
// The Speed tab of the details: the NAS's download and upload speeds over the last 5 minutes,
// 30 minutes or 6 hours (the span is kept in the settings), their current values and peaks, the
// selected task's own lines and the schedule's limits. It shows without a task selected. While
// hidden it does nothing: the history goes on being kept by the Downloads panel.

#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/toolkit/base_prop_page.h"

class QComboBox;

namespace tandrel {

class CSpeedGraph;
class CSpeedLegend;
class NasSession;
class RequestScope;
class SpeedLog;

class CSpeedPage : public CBasePropPage {
    Q_OBJECT

  public:
    explicit CSpeedPage(NasSession& session, QWidget* parent = nullptr);

    // The history to show and the clock of its samples (the Downloads panel's).
    void SetSource(const SpeedLog* log, std::function<std::int64_t()> clock);
    // A poll's speeds were recorded: the tab follows when it is shown.
    void OnSpeedsRecorded();

    // While shown and no poll was recorded for this long (the NAS is away), the tab still moves
    // on: the values go blank and the graph's gap grows. Tests shorten it.
    void SetQuietRefreshInterval(int milliseconds) { quiet_.setInterval(milliseconds); }

    // Minutes of the shown span (one of kSpeedGraphSpans).
    std::uint32_t spanMinutes() const { return spanMinutes_; }
    void SetSpanMinutes(std::uint32_t minutes);

    QComboBox* spanSelector() const { return span_; }
    // The current values and peaks, the schedule's limit (when drawn), the selected task.
    CSpeedLegend* legend() const { return legend_; }
    CSpeedGraph* graph() const { return graph_; }
    // Refreshes since the page was made (a hidden tab refreshes nothing).
    std::uint64_t refreshes() const { return refreshes_; }

  signals:
    // The user chose another span (written to the settings too).
    void spanChosen(std::uint32_t minutes);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Refresh();
    void AskForScheduleOnce();

    NasSession& session_;
    const SpeedLog* log_ = nullptr;
    std::function<std::int64_t()> clock_;
    std::uint32_t spanMinutes_;
    QComboBox* span_ = nullptr;
    CSpeedLegend* legend_ = nullptr;
    CSpeedGraph* graph_ = nullptr;
    // What the graph was last drawn from (see Refresh).
    struct GraphKey {
        std::int64_t spanMs = 0;
        std::int64_t bucket = 0;
        std::u16string task;  // the selected task whose lines are drawn
        std::size_t limits = 0;
        QSize size;
        std::size_t points = 0;
        bool operator==(const GraphKey&) const = default;
    };
    GraphKey graphKey_;
    bool graphStale_ = true;
    QTimer quiet_;
    RequestScope* scope_ = nullptr;  // made with the one schedule read
    bool scheduleAsked_ = false;
    std::uint64_t refreshes_ = 0;
};

}  // namespace tandrel
