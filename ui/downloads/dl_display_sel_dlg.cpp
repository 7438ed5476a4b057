/*
 * Shows the task categories with their counts and steers the downloads panel from them. Counts
 * flow in from the panel through countsChanged to SetCounts, which rewrites the rows that differ.
 * Choices flow out through OnCategoryPicked, reached both by a change of selection and by a press
 * on a row, with handledRow_ filtering out the repeat. The panel may be null; then the pane still
 * lists the categories and emits showDownloadsRequested. The row number equals the category number
 * throughout, so the rows must not be sorted or moved.
 */
#include "ui/downloads/dl_display_sel_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/strings/string_table.h"
#include "ui/app/ornell_app.h"
#include "ui/downloads/downloads_texts.h"
#include "ui/downloads/toolbar_strip.h"
#include "ui/downloads/torrent_opt_dlg.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {
namespace {

constexpr int kCategoryStripSlot = 54;

QString RowText(int category, int count) {
    return QString::fromStdU16String(
               LoadText(CategoryTextId(static_cast<TaskCategory>(category)))) +
           QStringLiteral(" (%1)").arg(count);
}

// The category list reports a press on a row with either button.
class CategoryList : public CListCtrlExt {
  public:
    using CListCtrlExt::CListCtrlExt;
    // May be left empty; a press then does only what the base list does.
    std::function<void()> onPress;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The base class handles the press first, so the current row is already the pressed one
        // when onPress runs.
        CListCtrlExt::mousePressEvent(event);
        if (indexAt(event->position().toPoint()).isValid() &&
            (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && onPress)
            onPress();
    }
};

}  // namespace

CDLDisplaySelDlg::CDLDisplaySelDlg(CTorrentOptDlg* panel, QWidget* parent)
    : CBasePane(parent), panel_(panel) {
    const COrnellApp* app = COrnellApp::instance();
    const ImageTable images(app ? app->uiScale().index : 0);

    auto* strip = new ToolbarStrip(images, this);
    header_ = strip;
    // Takes the height of the panel's own toolbar so that the two strips match; without a panel
    // the strip's minimum row height serves.
    strip->setFixedHeight(panel_ ? panel_->ToolbarHeight() : strip->minimumRowHeight());
    auto* headerRow = new QHBoxLayout(strip);
    headerRow->setContentsMargins(10, 0, 4, 0);
    auto* icon = new QLabel(strip);
    icon->setPixmap(QIcon(AppIconResource()).pixmap(QSize(16, 16)));
    auto* title =
        new QLabel(QString::fromStdU16String(LoadText(downloads_text::kDownloadsHeader)), strip);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    headerRow->addWidget(icon, 0, Qt::AlignVCenter);
    headerRow->addWidget(title, 1, Qt::AlignVCenter);

    auto* list = new CategoryList(this);
    list_ = list;
    list_->SetMultiSelection(false);
    list_->SetFullRowSelect(true);
    list_->horizontalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setFrameShape(QFrame::NoFrame);
    // The size of one image is the strip's width divided by its number of images: 170 pixels with
    // 5 images give 34. The lower bound of 1 keeps an image count of zero from dividing by zero,
    // and an invalid strip size falls back to 34 by 17.
    list_->SetImageStrip(images.Pixmap(kCategoryStripSlot, devicePixelRatioF()),
                         images.Size(kCategoryStripSlot).isValid()
                             ? QSize(images.Size(kCategoryStripSlot).width() /
                                         std::max(1, images.ImageCount(kCategoryStripSlot)),
                                     images.Size(kCategoryStripSlot).height())
                             : QSize(34, 17));
    // Rows as high as their text and image need, so the five categories fit the pane of a
    // default-sized window.
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setMinimumSectionSize(1);
    // An image height of 17 and a text height of 15 give rows of 25.
    list_->verticalHeader()->setDefaultSectionSize(
        std::max(list_->iconSize().height(), list_->fontMetrics().height()) + 8);
    QStandardItemModel* model = list_->standardModel();
    model->setColumnCount(1);
    for (int category = 0; category < kCategoryCount; ++category) {
        auto* item = new QStandardItem(RowText(category, 0));
        item->setToolTip(item->text());
        model->appendRow(item);
        list_->SetRowImage(category, category);
    }
    // Selected before the signals are connected, so building the pane does not count as a user's
    // pick and does not call for the downloads view.
    list_->SelectRow(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(list_, 1);

    // A press on the row that is already selected changes no selection, so the signal below would
    // miss it. The press handler covers that case, and the signal covers moves made with the
    // keyboard.
    list->onPress = [this] { OnCategoryPicked(); };
    connect(list_, &CListCtrlExt::listSelectionChanged, this, &CDLDisplaySelDlg::OnCategoryPicked);
    if (panel_) connect(panel_, &CTorrentOptDlg::countsChanged, this, &CDLDisplaySelDlg::SetCounts);
}

CDLDisplaySelDlg::~CDLDisplaySelDlg() = default;

// Gives a width that stays the same as counts change, up to five digits. Each row's width is taken
// without its present digits, and room for "99999" is added to the widest. A row of 120 whose
// count is 14 wide counts as 106, for example.
int CDLDisplaySelDlg::WidthForRows() const {
    const QFontMetrics metrics = list_->fontMetrics();
    // The rows were measured with their current counts.
    int widest = 0;
    for (int row = 0; row < list_->model()->rowCount(); ++row) {
        const QModelIndex index = list_->model()->index(row, 0);
        const int digits =
            metrics.horizontalAdvance(QString::number(shown_.counts[static_cast<size_t>(row)]));
        widest = std::max(widest, list_->sizeHintForIndex(index).width() - digits);
    }
    return widest + metrics.horizontalAdvance(QStringLiteral("99999")) + 2 * list_->frameWidth();
}

void CDLDisplaySelDlg::SetCounts(const CategoryCounts& counts) {
    QStandardItemModel* model = list_->standardModel();
    for (int category = 0; category < kCategoryCount; ++category) {
        const int count = counts.counts[static_cast<size_t>(category)];
        // Unchanged rows are skipped, so their items send no change to the view.
        if (count == shown_.counts[static_cast<size_t>(category)]) continue;
        if (QStandardItem* item = model->item(category)) {
            item->setText(RowText(category, count));
            item->setToolTip(item->text());
        }
    }
    // Stored after the loop, which compares against the old counts. WidthForRows also relies on
    // shown_ matching the numbers in the rows.
    shown_ = counts;
}

void CDLDisplaySelDlg::OnCategoryPicked() {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return;
    const int row = current.row();
    // One click can arrive twice, as a selection change and as a press; the second is dropped
    // here. If the panel is hidden the same row passes, so pressing it again asks for the
    // downloads view once more.
    if (row == handledRow_ && panel_ && panel_->isVisible()) return;
    emit showDownloadsRequested();
    if (panel_) panel_->SetCategory(row);
    handledRow_ = row;
    // A newly picked category starts with the panel's task buttons disabled.
    if (panel_) panel_->EnableTaskButtons(false);
}

}  // namespace tandrel
