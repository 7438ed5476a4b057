#pragma once
// Base of every property page and wizard page: an optional background brush, the wizard buttons
// it wants while it is the active page, and the hooks of the sheet.

#include <QBrush>
#include <QString>
#include <QWidget>
#include <optional>

namespace tandrel {

class CBasePropPage : public QWidget {
    Q_OBJECT

  public:
    enum WizardButton {
        kBack = 0x1,
        kNext = 0x2,
        kFinish = 0x4,
        kDisabledFinish = 0x8,
    };

    explicit CBasePropPage(QWidget* parent = nullptr);

    void SetBackgroundBrush(const QBrush& brush);

    // The wizard buttons (kBack | kNext, ...) and the text of Finish (empty: the default) that
    // the sheet shows while this page is active.
    void SetWizardButtons(int buttons, const QString& finishText = {});
    int wizardButtons() const { return wizardButtons_; }
    const QString& finishText() const { return finishText_; }

    // Called each time the page has become active and its wizard settings were applied.
    virtual void OnPageActivated() {}
    // Wizard navigation; returning false keeps the page.
    virtual bool OnWizardBack() { return true; }
    virtual bool OnWizardNext() { return true; }
    virtual bool OnWizardFinish() { return true; }

  signals:
    void wizardButtonsChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QBrush> background_;
    int wizardButtons_ = kBack | kNext;
    QString finishText_;
};

}  // namespace tandrel
