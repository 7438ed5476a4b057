// The sheet's controls of the preference fields: every field the sheet offers has one control of
// its kind, shows the NAS's value and sends what the user set; the port's arrows stay within
// what the field takes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "api/families/pref_fields.h"
#include "tests/mainframe/icon_only_buttons.h"
#include "tests/prefs/prefs_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/bandwidth_page.h"
#include "ui/prefs/connect_page.h"
#include "ui/prefs/general_page.h"

namespace tandrel {

using testing::HasPair;

namespace {

// Pairs a tab with the accessor of its page. The lambdas in the table capture nothing, so they
// convert to plain function pointers, and each page comes back as its base CPrefPage.
struct PageOfFields {
    CPreferSheet::Tab tab;
    CPrefPage* (*page)(const CPreferSheet&);
};

// The tests that walk controls() reach them only through this table. An editable field whose page
// is missing here is counted 0 times and fails everyOfferedFieldHasOneControlOfItsKind.
const PageOfFields kFieldPages[] = {
    {CPreferSheet::kGeneral, [](const CPreferSheet& s) -> CPrefPage* { return s.generalPage(); }},
    {CPreferSheet::kConnection,
     [](const CPreferSheet& s) -> CPrefPage* { return s.connectPage(); }},
    {CPreferSheet::kBandwidth,
     [](const CPreferSheet& s) -> CPrefPage* { return s.bandwidthPage(); }},
};

// Whether the control shows `prefs`' value of its field.
bool Shows(const PrefControl& control, const DownloadPrefs& prefs) {
    // The field's kind decides which member pointer of DownloadPrefs is read and which widget type
    // is expected. The casts are used without a null check, so the widget has to match the kind.
    const PrefField& field = PrefFieldOf(control.field);
    switch (field.kind) {
        case PrefKind::kFlag:
            return qobject_cast<QCheckBox*>(control.widget)->isChecked() == prefs.*field.flag;
        case PrefKind::kNumber:
            // A number is shown either by a list or by a line edit; the cast tells which, and both
            // are compared as decimal text.
            if (auto* list = qobject_cast<QComboBox*>(control.widget)) {
                return list->currentText() == QString::number(prefs.*field.number);
            }
            return qobject_cast<QLineEdit*>(control.widget)->text() ==
                   QString::number(prefs.*field.number);
        case PrefKind::kFolder:
            return qobject_cast<QLineEdit*>(control.widget)->text() ==
                   QString::fromStdU16String(prefs.*field.folder);
    }
    // Each case above returns, so only a kind outside them gets here, and it counts as not shown.
    return false;
}

// Sets the control as a user would to another value the NAS takes; stores that value in
// `prefs` and returns the set-pref pair it must give.
std::string Edit(const PrefControl& control, DownloadPrefs& prefs) {
    const PrefField& field = PrefFieldOf(control.field);
    const std::string key(field.key);
    switch (field.kind) {
        case PrefKind::kFlag:
            // click() toggles the box and emits its signals as a mouse click would, so the copy in
            // `prefs` is flipped along with it.
            qobject_cast<QCheckBox*>(control.widget)->click();
            prefs.*field.flag = !(prefs.*field.flag);
            return key + (prefs.*field.flag ? "=true" : "=false");
        case PrefKind::kNumber: {
            // Goes one up, but to at least 1: 5 gives 6, and -1 gives 1 instead of 0. A field
            // already at its highest goes one down, so the new value differs from the old one
            // either way.
            const std::int64_t now = prefs.*field.number;
            const std::int64_t next =
                now < field.highest ? std::max<std::int64_t>(now + 1, 1) : field.highest - 1;
            if (auto* list = qobject_cast<QComboBox*>(control.widget)) {
                // The list has to contain the new number: findText gives -1 otherwise, and index
                // -1 leaves nothing selected.
                list->setCurrentIndex(list->findText(QString::number(next)));
            } else {
                qobject_cast<QLineEdit*>(control.widget)->setText(QString::number(next));
            }
            prefs.*field.number = next;
            return key + "=" + std::to_string(next);
        }
        case PrefKind::kFolder: {
            // Folders the sample NAS has; the pair is escaped whole.
            const std::string folder = key == "default_dl_dir" ? "/Download/TV" : "/Download/Music";
            qobject_cast<QLineEdit*>(control.widget)->setText(QString::fromStdString(folder));
            prefs.*field.folder = FromUtf8(folder);
            std::string escaped;
            // Only the slash needs escaping in these two folders: "/Download/TV" becomes
            // "%2FDownload%2FTV".
            for (const char c : folder) {
                escaped += c == '/' ? std::string("%2F") : std::string(1, c);
            }
            return key + "=" + escaped;
        }
    }
    return {};
}

// A field that counts only while its tick box is ticked, and greys out with it.
struct BoxedField {
    const char* name;
    CPreferSheet::Tab tab;
    QCheckBox* (*box)(const CPreferSheet&);
    QLineEdit* (*field)(const CPreferSheet&);
};

// The names are also the keys under which boxedFieldsFollowTheirBoxes remembers the ticks between
// its two sheets, so they have to be distinct.
const BoxedField kBoxedFields[] = {
    {"share ratio", CPreferSheet::kGeneral,
     [](const CPreferSheet& s) { return s.generalPage()->shareRatioBox(); },
     [](const CPreferSheet& s) { return s.generalPage()->shareRatioField(); }},
    {"download rate", CPreferSheet::kBandwidth,
     [](const CPreferSheet& s) { return s.bandwidthPage()->downloadRateBox(); },
     [](const CPreferSheet& s) { return s.bandwidthPage()->downloadRateField(); }},
    {"upload rate", CPreferSheet::kBandwidth,
     [](const CPreferSheet& s) { return s.bandwidthPage()->uploadRateBox(); },
     [](const CPreferSheet& s) { return s.bandwidthPage()->uploadRateField(); }},
    {"task rate", CPreferSheet::kBandwidth,
     [](const CPreferSheet& s) { return s.bandwidthPage()->taskRateBox(); },
     [](const CPreferSheet& s) { return s.bandwidthPage()->taskRateField(); }},
};

}  // namespace

// Each test opens the sheet through DriveSheet with a lambda that works the controls and ends in
// Ok or Cancel. What was sent or stored is checked after DriveSheet has returned, from the request
// bodies the simulated NAS recorded and from a fresh Read. QVERIFY and QCOMPARE inside a lambda
// return from that lambda only, not from the test.
class PrefControlsTest : public QObject {
    Q_OBJECT

  private:
    testing::PrefsNas nas_;

  private slots:
    void init() {
        std::string error;
        QVERIFY2(nas_.Start(&error), error.c_str());
        // Drops the requests recorded so far, so that Bodies("set-pref") holds only what the
        // test's own sheet sends.
        nas_.nas().sim().ClearRequests();
        testing::InstallSink();
    }
    void cleanup() { nas_.Stop(); }

    void everyOfferedFieldHasOneControlOfItsKind() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            std::map<PrefId, int> bound;
            for (const PageOfFields& p : kFieldPages) {
                for (const PrefControl& control : p.page(sheet)->controls()) {
                    ++bound[control.field];
                    const PrefKind kind = PrefFieldOf(control.field).kind;
                    // A check box suits flags only and a combo box numbers only; a line edit suits
                    // both numbers and folders.
                    const bool suits =
                        kind == PrefKind::kFlag
                            ? qobject_cast<QCheckBox*>(control.widget) != nullptr
                            : qobject_cast<QLineEdit*>(control.widget) != nullptr ||
                                  (kind == PrefKind::kNumber &&
                                   qobject_cast<QComboBox*>(control.widget) != nullptr);
                    QVERIFY2(suits, PrefFieldOf(control.field).key.data());
                }
            }
            // Walks all fields, not just the bound ones: operator[] gives 0 for a field without a
            // control. This catches an editable field that is missing or bound twice, and a
            // control for a field that is not editable.
            for (const PrefField& field : PrefFields()) {
                QCOMPARE(bound[field.id], field.editable ? 1 : 0);
            }
            testing::Cancel(sheet);
        }));
    }

    // Every control shows what the NAS holds; after every one is edited, OK sends each edit and
    // the NAS holds them all. A second sheet shows the new values.
    void everyFieldShowsTheNasValueAndSendsTheEdit() {
        // `stored` stays as the NAS had it before the sheet opened, while `edited` collects the
        // changes; the first sheet is compared with one, the second with the other.
        const PreferencesRecord stored = nas_.Read();
        DownloadPrefs edited = stored.prefs;
        std::vector<std::string> pairs;
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            for (const PageOfFields& p : kFieldPages) {
                sheet.SetActivePage(p.tab);
                for (const PrefControl& control : p.page(sheet)->controls()) {
                    // Each control is checked just before its own edit but after the edits of
                    // those before it, so an edit that changes the value of a later control fails
                    // here.
                    QVERIFY2(Shows(control, stored.prefs), PrefFieldOf(control.field).key.data());
                    pairs.push_back(Edit(control, edited));
                }
            }
            testing::Ok(sheet);
        }));
        // One field has no control on these pages. It keeps its stored value in `edited`, so the
        // comparison of the whole record below also shows that OK left it alone.
        QCOMPARE(pairs.size(), kPrefFieldCount - 1);
        const std::vector<std::string> bodies = nas_.Bodies("set-pref");
        QCOMPARE(bodies.size(), size_t{1});
        for (const std::string& pair : pairs) {
            QVERIFY2(HasPair(bodies[0], pair), (pair + " in " + bodies[0]).c_str());
        }
        QVERIFY(nas_.Read().prefs == edited);
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            for (const PageOfFields& p : kFieldPages) {
                sheet.SetActivePage(p.tab);
                for (const PrefControl& control : p.page(sheet)->controls()) {
                    QVERIFY2(Shows(control, edited), PrefFieldOf(control.field).key.data());
                }
            }
            testing::Cancel(sheet);
        }));
    }

    // Each field follows its box when its page is first shown and after every click; a second
    // sheet shows the boxes as the first left them, the fields following again.
    void boxedFieldsFollowTheirBoxes() {
        std::map<std::string, bool> ticked;
        // Round 0 clicks the boxes and stores them with OK; round 1 only compares a new sheet with
        // the remembered ticks and cancels.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
                for (const BoxedField& f : kBoxedFields) {
                    sheet.SetActivePage(f.tab);
                    QCheckBox* box = f.box(sheet);
                    QLineEdit* field = f.field(sheet);
                    QVERIFY2(field->isEnabled() == box->isChecked(), f.name);
                    if (round == 1) {
                        QVERIFY2(box->isChecked() == ticked[f.name], f.name);
                        continue;
                    }
                    // An odd number of clicks leaves each box opposite to how it started, so round
                    // 1 cannot pass merely because nothing was stored.
                    for (int click = 0; click < 3; ++click) {
                        box->click();
                        QVERIFY2(field->isEnabled() == box->isChecked(), f.name);
                    }
                    ticked[f.name] = box->isChecked();
                }
                if (round == 0) {
                    testing::Ok(sheet);
                } else {
                    testing::Cancel(sheet);
                }
            }));
        }
    }

    void portArrowsStayWithinWhatTheFieldTakes() {
        struct Step {
            const char* start;
            bool up;
            const char* shown;
        };
        // The range is 1 to 65534: an arrow at either end leaves the value as it is. Text that is
        // not a number becomes 1 on the up arrow.
        const Step steps[] = {
            {"65533", true, "65534"}, {"65534", true, "65534"}, {"2", false, "1"},
            {"1", false, "1"},        {"port", true, "1"},      {"65534", false, "65533"},
        };
        QVERIFY(nas_.DriveSheet([&](CPreferSheet& sheet) {
            sheet.SetActivePage(CPreferSheet::kConnection);
            CConnectPage* page = sheet.connectPage();
            // Arrows alone do not say what they change.
            QCOMPARE(testing::IconOnlyButtonCount(page), 2);
            // The count of 2 above keeps this check from passing on a page where no icon-only
            // button was found.
            QCOMPARE(testing::IconOnlyButtonsWithoutTip(page), QStringList());
            QCOMPARE(page->portUp()->toolTip(), QStringLiteral("Increase"));
            QCOMPARE(page->portDown()->toolTip(), QStringLiteral("Decrease"));
            for (const Step& s : steps) {
                page->portField()->setText(QString::fromLatin1(s.start));
                (s.up ? page->portUp() : page->portDown())->click();
                QCOMPARE(page->portField()->text(), QString::fromLatin1(s.shown));
            }
            // Ends on the highest value with one more click up, so the request shows that the
            // number sent stays within the range too, not just the text shown.
            page->portField()->setText(QStringLiteral("65534"));
            page->portUp()->click();
            testing::Ok(sheet);
        }));
        const std::vector<std::string> bodies = nas_.Bodies("set-pref");
        QCOMPARE(bodies.size(), size_t{1});
        QVERIFY2(HasPair(bodies[0], "port=65534"), bodies[0].c_str());
    }
};

}  // namespace tandrel

int main(int argc, char** argv) {
    // Built before the application and so destroyed after it; without a valid environment no test
    // runs and the exit code is 2.
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::PrefControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pref_controls_test.moc"
