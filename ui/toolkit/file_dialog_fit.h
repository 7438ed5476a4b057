#pragma once
// Qt's own file dialog (where the desktop has none) sized for its texts in the user's language:
// the places list as wide as its entries, the file list's name column taking the width left
// and the others fitting their texts, a cut cell shown whole in its tool tip.

class QFileDialog;

namespace tandrel {

// Before the dialog is shown; a native dialog is left as the desktop makes it.
void FitFileDialog(QFileDialog* dialog);

}  // namespace tandrel
