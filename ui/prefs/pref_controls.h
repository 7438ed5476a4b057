#pragma once
// The sheet's controls bound to their preference fields (api/families/pref_fields.h): a check
// box for a flag, a line edit for a number or a folder, a combo box for a number picked from its
// list. How a control shows its value, and what it takes back, follow the field's kind and range.

#include "api/families/pref_fields.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace tandrel {

struct PrefControl {
    PrefId field;
    QWidget* widget = nullptr;
    // An empty number field sends 0 rather than the stored number (the port has always done so).
    bool emptyIsZero = false;
};

// Shows the field's value in the control.
void ShowPref(const PrefControl& control, const DownloadPrefs& prefs);

// Takes the control's value into the field. A number typed that is no whole number up to the
// field's highest is refused: the field shows the stored number again and it stays. A list with
// nothing chosen leaves the stored number (one the list does not hold). A folder is cut to the
// field's length.
void TakePref(const PrefControl& control, DownloadPrefs& prefs);

// A number field as wide as the field's highest value.
QLineEdit* NumberField(PrefId field, QWidget* parent);
// A list of the field's values, lowest to highest.
QComboBox* NumberList(PrefId field, QWidget* parent);

}  // namespace tandrel
