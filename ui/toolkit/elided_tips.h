#pragma once
// Shows a list cell's whole text as its tool tip when the column is too narrow for it, so a text
// cut to "…" can always be read whole. A tool tip the model gives wins.

class QAbstractItemView;
class QModelIndex;

namespace tandrel {

// Installs the tips on `view` (idempotent); the view keeps them until it goes.
void ShowElidedTextTips(QAbstractItemView* view);
// Whether the tips are installed on `view`.
bool ShowsElidedTextTips(const QAbstractItemView* view);
// Whether the cell's display text needs more room than its column gives.
bool IsCellTextCut(const QAbstractItemView* view, const QModelIndex& index);

}  // namespace tandrel
