#include "ui/adding/select_folder_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/adding/create_folder_dlg.h"
#include "ui/adding/tree_file_explorer.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

// The chooser's size in dialog units.
constexpr int kWidthDlu = 316;
constexpr int kHeightDlu = 183;

const QString kSeparator = QStringLiteral("/");

}  // namespace

CSelectFolderDlg::CSelectFolderDlg(NasSession& session, QWidget* parent)
    : CBaseDlg(parent), session_(session) {
    setWindowTitle(UiText(common_text::kDirectory));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    create_ = new QPushButton(UiText(common_text::kCreate), this);
    top->addWidget(create_);
    top->addStretch();
    layout->addLayout(top);
    tree_ = new CTreeFileExplorer(this);
    tree_->SetSession(&session_);
    layout->addWidget(tree_, 1);
    ok_ = AddOkCancelRow(layout);
    resize(DluToPixelsX(font(), kWidthDlu), DluToPixelsY(font(), kHeightDlu));

    connect(create_, &QPushButton::clicked, this, &CSelectFolderDlg::CreateFolder);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &CSelectFolderDlg::OnSelectionChanged);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &CSelectFolderDlg::OnSelectionChanged);
}

void CSelectFolderDlg::Load() {
    if (loaded_) return;
    loaded_ = true;
    tree_->LoadShareFolders();
    // Shares that could not be read leave the tree empty, and no current item to offer.
    OnSelectionChanged();
}

int CSelectFolderDlg::exec() {
    Load();
    return CBaseDlg::exec();
}

void CSelectFolderDlg::OnSelectionChanged() {
    const bool any = !CBaseTreeCtrl::ItemPath(tree_->CurrentItem(), kSeparator, false).isEmpty();
    ok_->setEnabled(any);
    create_->setEnabled(any);
}

void CSelectFolderDlg::CreateFolder() {
    QTreeWidgetItem* parent = tree_->CurrentItem();
    if (!parent) return;  // nothing chosen to create under
    const QString parentPath = CBaseTreeCtrl::ItemPath(parent, kSeparator, true);
    CCreateFolderDlg ask(session_, parentPath, this);
    if (ask.exec() == QDialog::Accepted) {
        tree_->AddChildFolder(parent, ask.name());
    } else if (ask.createCancelled()) {
        // The NAS may have made it before the user gave up: what the parent holds now is shown.
        tree_->ReloadChildren(parent, ask.name());
    }
}

void CSelectFolderDlg::accept() {
    QTreeWidgetItem* chosen = tree_->CurrentItem();
    if (!chosen) return;  // OK is offered only with a folder chosen
    resultPath_ = CBaseTreeCtrl::ItemPath(chosen, kSeparator, true);
    CBaseDlg::accept();
}

bool ChooseNasFolder(NasSession& session, QWidget* owner, QString* path) {
    CSelectFolderDlg chooser(session, owner);
    if (chooser.exec() != QDialog::Accepted) return false;
    // Cancel leaves *path untouched, and a null path just drops the result.
    if (path) *path = chooser.resultPath();
    return true;
}

}  // namespace tandrel
