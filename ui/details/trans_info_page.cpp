/*
 * Builds a grid of caption and value labels from one table and fills the values from the session's
 * task details. OnRefresh collects the texts and passes them to SetValue, which touches a label
 * only if its text differs. The position in kPairs is the shared index of the captions, the values
 * and the collected texts, so the three must keep the same order. SetTaskType has to come before
 * OnRefresh for figures to appear.
 */
#include "ui/details/trans_info_page.h"

#include <QGridLayout>
#include <QLabel>

#include "api/session/nas_session.h"
#include "core/strings/string_table.h"
#include "core/strings/text_format.h"

namespace tandrel {
namespace {

struct Pair {
    int captionId;     // the label's control and text
    int captionText;   // string id
    int valueControl;  // the value's control
};

// In the order of valueLabel(i); the first five form the left column.
constexpr std::array<Pair, CTransInfoPage::kValueCount> kPairs = {{
    {1349, 233, 1350},   // Time elapsed:
    {1351, 1351, 1352},  // Download speed:
    {1353, 234, 1354},   // Seeds:
    {1355, 235, 1356},   // Downloaded:
    {1357, 1354, 1358},  // Share ratio:
    {1359, 1359, 1360},  // Download directory:
    {1361, 1361, 1362},  // Upload speed:
    {1363, 236, 1364},   // Peers:
    {1365, 237, 1366},   // Uploaded:
}};
// Also serves as the index of the empty row below the left column, which takes the spare height.
constexpr int kLeftCount = 5;

const QString kNoValue = QStringLiteral("--");

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

CTransInfoPage::CTransInfoPage(NasSession& session, int nasIndex, QWidget* parent)
    : CBasePropPage(parent), session_(session), nasIndex_(nasIndex) {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kValueCount; ++i) {
        const Pair& pair = kPairs[static_cast<std::size_t>(i)];
        auto* caption = new QLabel(Q(LoadText(pair.captionText)), this);
        caption->setObjectName(QStringLiteral("label%1").arg(pair.captionId));
        auto* value = new QLabel(kNoValue, this);
        value->setObjectName(QStringLiteral("value%1").arg(pair.valueControl));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(value);
        // Each pair fills two grid columns. Index 7, for example, lands in row 2 with its caption
        // in column 2 and its value in column 3.
        const int row = i < kLeftCount ? i : i - kLeftCount;
        const int column = i < kLeftCount ? 0 : 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        captions_[static_cast<std::size_t>(i)] = caption;
        values_[static_cast<std::size_t>(i)] = value;
    }
    // Values take the spare width; the rows stay at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(kLeftCount, 1);
    // The task type is still empty here, so this call leaves "--" in the labels.
    OnRefresh(nasIndex_);
}

void CTransInfoPage::OnRefresh(int nasIndex) {
    nasIndex_ = nasIndex;
    // Only BitTorrent tasks have transfer figures.
    if (taskType_ != u"BT") {
        ClearValues();
        return;
    }
    std::array<QString, kValueCount> texts;
    // The texts are copied out inside the read and the labels are set after it, so no widget work
    // happens within the read callback. The order of this list must follow kPairs, or values would
    // stand beside the wrong captions.
    session_.records().tasks().Read([&texts](const TaskState& state) {
        const TaskDetails& d = state.details;
        texts = {Q(d.timeElapsed),
                 Q(d.downloadSpeed),
                 Q(FormatText(u"%d", {d.seeds})),
                 Q(d.downloaded),
                 Q(FormatText(u"%4.2f", {d.shareRatio})),
                 Q(d.downloadFolder),
                 Q(d.uploadSpeed),
                 Q(FormatText(u"%d", {d.peers})),
                 Q(d.uploaded)};
    });
    for (int i = 0; i < kValueCount; ++i)
        SetValue(i, texts[static_cast<std::size_t>(i)]);
}

void CTransInfoPage::ClearValues() {
    for (int i = 0; i < kValueCount; ++i)
        SetValue(i, kNoValue);
}

void CTransInfoPage::SetValue(int i, const QString& text) {
    QLabel* value = values_[static_cast<std::size_t>(i)];
    // Clearing a page that already shows "--" therefore writes nothing and leaves valueWrites_
    // alone.
    if (value->text() == text) return;
    value->setText(text);
    ++valueWrites_;
}

}  // namespace tandrel
