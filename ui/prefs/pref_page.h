#pragma once
// Base of the preferences pages: each fills its controls from the sheet's record when it is first
// shown, tells the sheet of a change, and copies its controls back on SaveControls.

#include <QString>
#include <cstdint>
#include <string_view>

#include "api/families/pref_records.h"
#include "ui/toolkit/base_prop_page.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace tandrel {

class CPrefPage : public CBasePropPage {
    Q_OBJECT

  public:
    explicit CPrefPage(PreferencesRecord& record, QWidget* parent = nullptr);

    // Copies the controls into the record; a page never shown has nothing to copy.
    void SaveControls();
    bool filled() const { return filled_; }

  signals:
    // The user changed something: the sheet enables Apply.
    void changed();

  protected:
    void showEvent(QShowEvent* event) override;
    virtual void Fill() = 0;
    virtual void Save() = 0;

    // Reports a change unless the page is filling itself.
    void ReportChange();

    PreferencesRecord& record_;

  private:
    bool filled_ = false;
    bool filling_ = false;
};

// Takes the number in `field` into `stored` when `accepts` passes its text (and the value is at
// most `highest`); otherwise the field shows `stored` again and `stored` stays.
using TextCheck = bool (*)(std::u16string_view);
void TakeNumber(QLineEdit* field, std::int64_t& stored, TextCheck accepts,
                std::int64_t highest = 999999999);

// A number field: digits only are meant, at most `maxChars` of them.
QLineEdit* NumberField(int maxChars, QWidget* parent);
// A titled group with a vertical box layout.
QGroupBox* Group(int textId, QWidget* parent);

}  // namespace tandrel
