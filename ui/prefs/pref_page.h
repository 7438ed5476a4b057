#pragma once
// Base of the preferences pages: each fills its controls from the sheet's record when it is first
// shown, tells the sheet of a change, and copies its controls back on SaveControls. Controls of
// preference fields are bound once (Bind) and filled, saved and watched for edits here.

#include <QString>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "api/families/pref_records.h"
#include "ui/prefs/pref_controls.h"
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
    // The page's controls of preference fields, in the order they were bound.
    std::span<const PrefControl> controls() const { return controls_; }

  signals:
    // The user changed something: the sheet enables Apply.
    void changed();

  protected:
    void showEvent(QShowEvent* event) override;
    // What the page shows and saves beyond its bound controls; called after them.
    virtual void Fill() {}
    virtual void Save() {}

    // Binds a control to its field: filled and saved with the page, and an edit (a click, a text
    // changed, another entry chosen) reports a change.
    void Bind(PrefControl control);

    // Reports a change unless the page is filling itself.
    void ReportChange();

    PreferencesRecord& record_;

  private:
    std::vector<PrefControl> controls_;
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
