#include "ui/prefs/pref_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/toolkit/ui_text.h"

namespace tandrel {

CPrefPage::CPrefPage(PreferencesRecord& record, QWidget* parent)
    : CBasePropPage(parent), record_(record) {}

void CPrefPage::SaveControls() {
    if (!filled_) return;
    for (const PrefControl& control : controls_) {
        TakePref(control, record_.prefs);
    }
    Save();
}

void CPrefPage::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        filling_ = true;
        for (const PrefControl& control : controls_) {
            ShowPref(control, record_.prefs);
        }
        Fill();
        filling_ = false;
    }
    CBasePropPage::showEvent(event);
}

void CPrefPage::Bind(PrefControl control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) {
        connect(button, &QAbstractButton::clicked, this, &CPrefPage::ReportChange);
    } else if (auto* list = qobject_cast<QComboBox*>(control.widget)) {
        connect(list, &QComboBox::currentIndexChanged, this, &CPrefPage::ReportChange);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) {
        connect(edit, &QLineEdit::textChanged, this, &CPrefPage::ReportChange);
    }
    controls_.push_back(control);
}

void CPrefPage::ReportChange() {
    if (!filling_) emit changed();
}

void TakeNumber(QLineEdit* field, std::int64_t& stored, TextCheck accepts, std::int64_t highest) {
    const std::u16string text = field->text().toStdU16String();
    // Both checks accept only digits; more than 9 of them can be no setting of the NAS.
    if (accepts(text) && text.size() <= 9) {
        const std::int64_t value = text.empty() ? 0 : field->text().toLongLong();
        if (value <= highest) {
            stored = value;
            return;
        }
    }
    field->setText(QString::number(stored));
}

QLineEdit* NumberField(int maxChars, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setMaxLength(maxChars);
    // Room for the widest number it can hold, and a little more.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(maxChars + 2, u'0')) + 8);
    return field;
}

QGroupBox* Group(int textId, QWidget* parent) {
    auto* group = new QGroupBox(UiText(textId), parent);
    new QVBoxLayout(group);
    return group;
}

}  // namespace tandrel
