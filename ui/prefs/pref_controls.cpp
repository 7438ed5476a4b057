#include "ui/prefs/pref_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/values/value_checks.h"
#include "ui/prefs/pref_page.h"

namespace tandrel {
namespace {

bool IsDigitsOrEmpty(std::u16string_view text) {
    return text.empty() || IsDigitsText(text);
}

void ShowNumber(QWidget* widget, const PrefField& field, std::int64_t value) {
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        const bool listed = value >= field.lowest && value <= field.highest;
        list->setCurrentIndex(listed ? static_cast<int>(value - field.lowest) : -1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(QString::number(value));
    }
}

void TakeNumberOf(const PrefControl& control, const PrefField& field, std::int64_t& stored) {
    if (auto* list = qobject_cast<QComboBox*>(control.widget)) {
        if (list->currentIndex() >= 0) stored = field.lowest + list->currentIndex();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) {
        TakeNumber(edit, stored, control.emptyIsZero ? IsDigitsOrEmpty : IsDigitsText,
                   field.highest);
    }
}

}  // namespace

void ShowPref(const PrefControl& control, const DownloadPrefs& prefs) {
    const PrefField& field = PrefFieldOf(control.field);
    switch (field.kind) {
        case PrefKind::kFlag:
            if (auto* box = qobject_cast<QAbstractButton*>(control.widget)) {
                box->setChecked(prefs.*field.flag);
            }
            return;
        case PrefKind::kNumber:
            ShowNumber(control.widget, field, prefs.*field.number);
            return;
        case PrefKind::kFolder:
            if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) {
                edit->setText(QString::fromStdU16String(prefs.*field.folder));
            }
            return;
    }
}

void TakePref(const PrefControl& control, DownloadPrefs& prefs) {
    const PrefField& field = PrefFieldOf(control.field);
    switch (field.kind) {
        case PrefKind::kFlag:
            if (auto* box = qobject_cast<QAbstractButton*>(control.widget)) {
                prefs.*field.flag = box->isChecked();
            }
            return;
        case PrefKind::kNumber:
            TakeNumberOf(control, field, prefs.*field.number);
            return;
        case PrefKind::kFolder:
            if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) {
                prefs.*field.folder =
                    edit->text().left(static_cast<qsizetype>(field.highest)).toStdU16String();
            }
            return;
    }
}

QLineEdit* NumberField(PrefId field, QWidget* parent) {
    const int digits = static_cast<int>(QString::number(PrefFieldOf(field).highest).size());
    return NumberField(digits, parent);
}

QComboBox* NumberList(PrefId id, QWidget* parent) {
    const PrefField& field = PrefFieldOf(id);
    auto* list = new QComboBox(parent);
    for (std::int64_t n = field.lowest; n <= field.highest; ++n) {
        list->addItem(QString::number(n));
    }
    return list;
}

}  // namespace tandrel
