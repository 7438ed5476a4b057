/*
 * Keeps a list of pages beside a tab widget or a page stack, of which the mode creates exactly
 * one, and can run itself inside a temporary modal dialog. A page has the same index in pages_ and
 * in that widget, so adding and removing must change both. A page change reaches OnCurrentChanged,
 * which in wizard mode updates the buttons before the page's own hook runs. RunModal creates the
 * buttons, lends the sheet to a dialog on the stack and then returns it to its former parent.
 */
#include "ui/toolkit/base_prop_sheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/strings/string_table.h"
#include "ui/toolkit/base_prop_page.h"
#include "ui/toolkit/common_texts.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {}  // namespace

CBasePropSheet::CBasePropSheet(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (mode_ == Mode::kTabs) {
        tabs_ = new QTabWidget(this);
        layout->addWidget(tabs_);
        connect(tabs_, &QTabWidget::currentChanged, this, &CBasePropSheet::OnCurrentChanged);
    } else {
        stack_ = new QStackedWidget(this);
        layout->addWidget(stack_);
        connect(stack_, &QStackedWidget::currentChanged, this, &CBasePropSheet::OnCurrentChanged);
    }
}

CBasePropSheet::~CBasePropSheet() = default;

void CBasePropSheet::AddPage(CBasePropPage* page, const QString& title) {
    page->setFont(font());
    // Recorded before the widget gets the page: adding the first page makes it current, and
    // OnCurrentChanged then looks it up in pages_.
    pages_.push_back(page);
    connect(page, &CBasePropPage::wizardButtonsChanged, this, [this, page] {
        // A page in the background only stores its wishes; they are read when it becomes active.
        if (page == ActivePage()) ApplyWizardButtons();
    });
    if (tabs_) {
        tabs_->addTab(page, title);
    } else {
        page->setWindowTitle(title);
        stack_->addWidget(page);
    }
}

void CBasePropSheet::RemovePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    CBasePropPage* page = pages_[static_cast<size_t>(index)];
    // Erased before the widget drops the page, since that can emit currentChanged with an index
    // that already counts without it.
    pages_.erase(pages_.begin() + index);
    if (tabs_) {
        tabs_->removeTab(index);
    } else {
        stack_->removeWidget(page);
    }
    // Neither removeTab nor removeWidget deletes the page, so it is done here.
    delete page;
}

int CBasePropSheet::PageCount() const {
    return static_cast<int>(pages_.size());
}

CBasePropPage* CBasePropSheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CBasePropSheet::ActiveIndex() const {
    return tabs_ ? tabs_->currentIndex() : stack_->currentIndex();
}

CBasePropPage* CBasePropSheet::ActivePage() const {
    return Page(ActiveIndex());
}

void CBasePropSheet::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    if (tabs_) {
        tabs_->setCurrentIndex(index);
    } else {
        stack_->setCurrentIndex(index);
    }
}

void CBasePropSheet::SetPageTitle(int index, const QString& title) {
    if (CBasePropPage* page = Page(index)) {
        if (tabs_) tabs_->setTabText(index, title);
        page->setWindowTitle(title);
    }
}

void CBasePropSheet::ApplySheetFont(int pointSize, const QString& face) {
    QFont sheetFont = font();
    // An empty face, or a size of zero or less, keeps that part of the current font.
    if (!face.isEmpty()) sheetFont.setFamily(face);
    if (pointSize > 0) sheetFont.setPointSize(pointSize);
    setFont(sheetFont);
    for (CBasePropPage* page : pages_)
        page->setFont(sheetFont);
}

void CBasePropSheet::CreateChild(int pointSize, const QString& face, QWidget* parent) {
    ApplySheetFont(pointSize, face);
    // A change of parent hides the widget, so show() has to come after it.
    setParent(parent);
    show();
}

int CBasePropSheet::RunModal(int pointSize, const QString& face, QWidget* owner) {
    ApplySheetFont(pointSize, face);
    QDialog dialog(owner);
    dialog.setFont(font());
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowIcon(windowIcon());
    auto* layout = new QVBoxLayout(&dialog);
    // Remembered because the sheet must leave the dialog before the end of this function; as a
    // child of the dialog it would be destroyed with it.
    QWidget* oldParent = parentWidget();
    setParent(&dialog);
    layout->addWidget(this);
    auto* buttons = new QDialogButtonBox(&dialog);
    if (mode_ == Mode::kTabs) {
        ok_ = buttons->addButton(UiText(common_text::kOk), QDialogButtonBox::AcceptRole);
        ok_->setDefault(true);
        cancel_ = buttons->addButton(UiText(common_text::kCancel), QDialogButtonBox::RejectRole);
        if (hasApply_) {
            apply_ = buttons->addButton(UiText(common_text::kApply), QDialogButtonBox::ApplyRole);
            apply_->setEnabled(false);
            connect(apply_, &QPushButton::clicked, this, &CBasePropSheet::OnSheetApply);
        }
        connect(buttons, &QDialogButtonBox::accepted, &dialog, [this, &dialog] {
            if (OnSheetOk()) dialog.accept();
        });
    } else {
        // Buttons with ActionRole trigger neither accepted nor rejected, so the dialog stays open
        // until Finish accepts it or Cancel rejects it.
        back_ = buttons->addButton(UiText(common_text::kBack), QDialogButtonBox::ActionRole);
        next_ = buttons->addButton(UiText(common_text::kNext), QDialogButtonBox::ActionRole);
        finish_ = buttons->addButton(UiText(common_text::kFinish), QDialogButtonBox::ActionRole);
        cancel_ = buttons->addButton(UiText(common_text::kCancel), QDialogButtonBox::RejectRole);
        connect(back_, &QPushButton::clicked, this, &CBasePropSheet::GoBack);
        connect(next_, &QPushButton::clicked, this, &CBasePropSheet::GoNext);
        connect(finish_, &QPushButton::clicked, this, &CBasePropSheet::Finish);
        SetActivePage(0);
        // Page 0 may already be current, and then SetActivePage emits nothing, so the buttons are
        // set here in any case.
        ApplyWizardButtons();
    }
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog_ = &dialog;
    int result = dialog.exec();
    // The other button pointers need no reset: as QPointers they turn null when the dialog
    // destroys its buttons on return.
    dialog_ = nullptr;
    ok_ = nullptr;
    apply_ = nullptr;
    layout->removeWidget(this);
    setParent(oldParent);
    return result;
}

void CBasePropSheet::OnCurrentChanged(int index) {
    if (mode_ == Mode::kWizard) ApplyWizardButtons();
    // Once the last page is gone the index is -1: Page returns null and only the signal goes out.
    if (CBasePropPage* page = Page(index)) page->OnPageActivated();
    emit pageActivated(index);
}

void CBasePropSheet::ApplyWizardButtons() {
    CBasePropPage* page = ActivePage();
    QPushButton* back = back_;
    QPushButton* next = next_;
    QPushButton* finish = finish_;
    // The buttons are null outside a modal wizard run, for example while pages are added before
    // it; the call then does nothing.
    if (!page || !back || !next || !finish) return;
    int flags = page->wizardButtons();
    back->setEnabled(flags & CBasePropPage::kBack);
    // Next and Finish take turns in the row. With kBack | kDisabledFinish (0x1 + 0x8 = 9), Back is
    // enabled, Next is hidden and Finish is visible but disabled.
    bool finishing = flags & (CBasePropPage::kFinish | CBasePropPage::kDisabledFinish);
    next->setVisible(!finishing);
    next->setEnabled(flags & CBasePropPage::kNext);
    finish->setVisible(finishing);
    finish->setEnabled(flags & CBasePropPage::kFinish);
    finish->setText(page->finishText().isEmpty() ? UiText(common_text::kFinish) : page->finishText());
}

void CBasePropSheet::GoBack() {
    CBasePropPage* page = ActivePage();
    // The hook runs before the index is read, so it is called on the first page too, and the step
    // starts from the page that is active after it.
    if (page && page->OnWizardBack() && ActiveIndex() > 0) SetActivePage(ActiveIndex() - 1);
}

void CBasePropSheet::GoNext() {
    CBasePropPage* page = ActivePage();
    // With three pages, index 2 fails the test 2 + 1 < 3, so the last page stays.
    if (page && page->OnWizardNext() && ActiveIndex() + 1 < PageCount()) {
        SetActivePage(ActiveIndex() + 1);
    }
}

void CBasePropSheet::Finish() {
    CBasePropPage* page = ActivePage();
    QDialog* dialog = dialog_;
    // Without a running dialog the page's hook is not asked at all.
    if (page && dialog && page->OnWizardFinish()) dialog->accept();
}

}  // namespace tandrel
