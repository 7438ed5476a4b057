#include "ui/toolkit/file_dialog_fit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

#include "ui/toolkit/column_fit.h"
#include "ui/toolkit/elided_tips.h"

namespace tandrel {
namespace {

// The file list's name column keeps room for this many characters; the dialog opens wide enough
// for it beside the other columns.
constexpr int kNameChars = 28;
constexpr int kDialogChars = 100;
// The places list: a few entries of a home folder's length.
constexpr int kPlacesChars = 16;

}  // namespace

void FitFileDialog(QFileDialog* dialog) {
    if (!dialog) return;
    const int average = dialog->fontMetrics().averageCharWidth();
    dialog->resize(std::max(dialog->width(), kDialogChars * average), dialog->height());
    if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
        int widest = kPlacesChars * average;
        if (QAbstractItemModel* model = places->model()) {
            for (int row = 0; row < model->rowCount(); ++row)
                widest = std::max(widest, places->sizeHintForIndex(model->index(row, 0)).width());
        }
        const int frame = places->frameWidth() * 2 + 8;
        places->setMinimumWidth(widest + frame);
        if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
            const int total = std::max(dialog->width(), splitter->width());
            splitter->setSizes({widest + frame, total - widest - frame});
        }
    }
    if (auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        auto* columns = new CColumnFit(files, files->header());
        const int count = files->model() ? files->model()->columnCount() : 0;
        for (int column = 1; column < count; ++column)
            columns->MeasureRows(column, 24);
        columns->SetStretch(0, 1, kNameChars);
        columns->MeasureRows(0, 80);
        ShowElidedTextTips(files);
    }
}

}  // namespace tandrel
