#pragma once
// Base of the property sheets: tabbed pages (created modally or as a child window, as the NAS
// sheet and the task details sheet are) or a wizard whose buttons follow the active page.

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <vector>

class QStackedWidget;
class QTabWidget;

namespace tandrel {

class CBasePropPage;

class CBasePropSheet : public QWidget {
    Q_OBJECT

  public:
    enum class Mode { kTabs, kWizard };

    explicit CBasePropSheet(Mode mode = Mode::kTabs, QWidget* parent = nullptr);
    ~CBasePropSheet() override;

    Mode mode() const { return mode_; }

    // Pages take the sheet's font, also when added to a sheet that is already shown.
    void AddPage(CBasePropPage* page, const QString& title);
    // Removes and deletes the page.
    void RemovePage(int index);
    int PageCount() const;
    CBasePropPage* Page(int index) const;
    int ActiveIndex() const;
    CBasePropPage* ActivePage() const;
    void SetActivePage(int index);
    void SetPageTitle(int index, const QString& title);

    // Places the sheet as a child of `parent` with the given font and shows it.
    void CreateChild(int pointSize, const QString& face, QWidget* parent);
    // Runs the sheet modally in a dialog of its own with the given font, the sheet's title and
    // icon; OK/Cancel in tab mode,
    // Back/Next/Finish/Cancel in wizard mode. Returns QDialog::Accepted or Rejected.
    int RunModal(int pointSize, const QString& face, QWidget* owner = nullptr);
    // The dialog of a modal run while it runs (tests drive it); null otherwise.
    QDialog* modalDialog() const { return dialog_.data(); }

    // A modal tab run with an Apply button (text 299) beside OK and Cancel; it starts disabled
    // and clicking it calls OnSheetApply(). Set before RunModal.
    void SetHasApplyButton(bool hasApply) { hasApply_ = hasApply; }
    // The Apply button while a modal run shows it; null otherwise.
    QPushButton* applyButton() const { return apply_.data(); }
    // The OK button of a modal tab run while it runs; null otherwise.
    QPushButton* okButton() const { return ok_.data(); }

    // Wizard buttons of a modal wizard run (Cancel also in tab mode); null in other cases.
    QPushButton* backButton() const { return back_.data(); }
    QPushButton* nextButton() const { return next_.data(); }
    QPushButton* finishButton() const { return finish_.data(); }
    QPushButton* cancelButton() const { return cancel_.data(); }

  signals:
    void pageActivated(int index);

  protected:
    // OK of a modal tab run; false keeps the sheet open.
    virtual bool OnSheetOk() { return true; }
    virtual void OnSheetApply() {}

  private:
    void ApplySheetFont(int pointSize, const QString& face);
    void OnCurrentChanged(int index);
    void ApplyWizardButtons();
    void GoBack();
    void GoNext();
    void Finish();

    Mode mode_;
    QTabWidget* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::vector<CBasePropPage*> pages_;
    QPointer<QDialog> dialog_;
    QPointer<QPushButton> back_;
    QPointer<QPushButton> next_;
    QPointer<QPushButton> finish_;
    QPointer<QPushButton> cancel_;
    QPointer<QPushButton> ok_;
    QPointer<QPushButton> apply_;
    bool hasApply_ = false;
};

}  // namespace tandrel
