#pragma once
// The transfer information page: nine label and value pairs of the details task, in two columns.
// A value is rewritten only when its text changes, so the 3-second refresh does not flicker.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "ui/toolkit/base_prop_page.h"

class QLabel;

namespace tandrel {

class NasSession;

class CTransInfoPage : public CBasePropPage {
    Q_OBJECT

  public:
    static constexpr int kValueCount = 9;

    CTransInfoPage(NasSession& session, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex) { nasIndex_ = nasIndex; }

    // The values of the session's details, or "--" everywhere when the details task is not a
    // BitTorrent task.
    void OnRefresh(int nasIndex);
    // The type of the task shown; only BitTorrent tasks ("BT") have transfer figures.
    void SetTaskType(const std::u16string& type) { taskType_ = type; }
    // Every value back to "--".
    void ClearValues();

    // Value `i` in the order of the pairs: time elapsed, download speed, seeds, downloaded,
    // share ratio (left column), download directory, upload speed, peers, uploaded (right).
    QLabel* valueLabel(int i) const { return values_[static_cast<std::size_t>(i)]; }
    QLabel* captionLabel(int i) const { return captions_[static_cast<std::size_t>(i)]; }
    // Value texts replaced since the page was made.
    std::uint64_t valueWrites() const { return valueWrites_; }

  private:
    void SetValue(int i, const QString& text);

    NasSession& session_;
    int nasIndex_;
    std::u16string taskType_;
    std::array<QLabel*, kValueCount> captions_{};
    std::array<QLabel*, kValueCount> values_{};
    std::uint64_t valueWrites_ = 0;
};

}  // namespace tandrel
