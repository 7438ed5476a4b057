// The download schedule page and its week grid: painting with the mouse and the keyboard, the
// disabled look, the texts screen readers get, cell sizes by scale, and the schedule body the NAS
// receives; and the General page's list for a NAS value it does not hold.
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <sstream>

#include "tests/prefs/prefs_test_support.h"
#include "ui/app/ornell_app.h"
#include "ui/prefs/dl_sche_page.h"
#include "ui/prefs/general_page.h"
#include "ui/prefs/sche_ctrl.h"

namespace tandrel {

namespace {

// The values double as indexes: kSun is 0 and kSat is 6, the order of the day keys in ParseWeek,
// of the rows of Week and of the day argument the grid takes.
enum Day { kSun, kMon, kTue, kWed, kThu, kFri, kSat };
using Week = std::array<std::array<int, 24>, 7>;

// sendEvent delivers at once, so the grid has reacted when the call returns and a test can check
// it on the next line. Positions may lie outside the widget, because the event goes straight to
// the target without a hit test. `held` is the button state after the event, hence NoButton on a
// release.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QApplication::sendEvent(target, &event);
}

// Drags with the left button from one cell to another, passing beyond the far corner first.
void Drag(CScheCtrl* grid, QPoint from, QPoint to) {
    QWidget* viewport = grid->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // This detour left of and below the cells stretches the rectangle past its final size. The
    // move to `to` must take the surplus back, or a test that compares the whole week would find
    // extra painted cells.
    SendMouse(viewport, QEvent::MouseMove, QPoint(-40, 4000), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Clicks the middle of a column header: 0 is the corner over the day names, h + 1 hour h.
void ClickHeader(CScheCtrl* grid, int section) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The week in a schedule body; every day must be 24 values, each followed by a comma.
bool ParseWeek(const std::string& body, Week* week, std::string* problem) {
    static const char* const kDays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int day = 0; day < 7; ++day) {
        const std::string key = std::string("&") + kDays[day] + "=";
        // The added '&' lets the first pair match like the others and shifts positions by one, so
        // `at` is where the day's name starts in `body` itself. For a body starting "sun=1," `at`
        // is 0 and the values start at 0 + 5 - 1 = 4.
        const size_t at = ("&" + body).find(key);
        if (at == std::string::npos) {
            *problem = std::string("no ") + kDays[day];
            return false;
        }
        const size_t end = body.find('&', at);
        const std::string values = body.substr(at + key.size() - 1, end - (at + key.size() - 1));
        std::istringstream in(values);
        std::string value;
        int hour = 0;
        while (std::getline(in, value, ',')) {
            if (hour == 24 || value.empty()) break;
            (*week)[day][hour++] = std::stoi(value);
        }
        // An empty list leaves `hour` at 0, which ends the test before back() is reached. A 25th
        // value leaves `hour` at 24, and the other conditions catch it: with a closing comma there
        // are 25 commas, without one the last character is wrong.
        if (hour != 24 || values.back() != ',' ||
            std::count(values.begin(), values.end(), ',') != 24) {
            *problem = std::string("bad day ") + kDays[day] + ": " + values;
            return false;
        }
    }
    return true;
}

// Yields the numbers of the request body, which are one above the grid's modes: a cell painted
// with mode 2 is 3 here and in SentWeek.
Week StoredWeek(const PreferencesRecord& record) {
    Week week{};
    for (int d = 0; d < 7; ++d) {
        for (int h = 0; h < 24; ++h) {
            week[d][h] = static_cast<int>(record.schedule.week[d][h]);
        }
    }
    return week;
}

// Chooses the mode by a click whatever the NAS had stored, so the tests do not depend on its
// initial setting.
CDLSchePage* OpenSchedule(CPreferSheet& sheet, bool scheduled) {
    sheet.SetActivePage(CPreferSheet::kSchedule);
    CDLSchePage* page = sheet.schedulePage();
    (scheduled ? page->scheduledButton() : page->automaticButton())->click();
    return page;
}

}  // namespace

// QVERIFY and QCOMPARE inside a DriveSheet callback return from the callback alone. DriveSheet
// then closes a sheet left open and returns true, and the test function runs on to its later
// checks, so one failed step can bring further failures after it.
class ScheduleGridTest : public QObject {
    Q_OBJECT

  private:
    testing::PrefsNas nas_;

    // The week sent by the one schedule request of the sheet's run.
    Week SentWeek() {
        const std::vector<std::string> bodies = nas_.Bodies("torrent-scheduler-set");
        Week week{};
        std::string problem;
        if (bodies.size() != 1) {
            // qFail records the failure without returning; QVERIFY would not compile here, as it
            // returns no value. The caller then compares a week that is all zero or partly filled.
            QTest::qFail("not one schedule body", __FILE__, __LINE__);
        } else if (!ParseWeek(bodies[0], &week, &problem)) {
            QTest::qFail(problem.c_str(), __FILE__, __LINE__);
        }
        return week;
    }

  private slots:
    void init() {
        std::string error;
        // QtTest runs init before and cleanup after each test function and each data row, so no
        // test sees what another one stored. When this check fails, the test function itself is
        // skipped.
        QVERIFY2(nas_.Start(&error), error.c_str());
        testing::InstallSink();
    }
    void cleanup() { nas_.Stop(); }

    void automaticStillSendsTheStoredWeek() {
        const PreferencesRecord stored = nas_.Read();
        nas_.nas().sim().ClearRequests();
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CDLSchePage* page = OpenSchedule(sheet, true);
            page->automaticButton()->click();
            QVERIFY(!page->grid()->isEnabled());
            // -1 stands for no shown mode. The week is kept behind it, as the last check of this
            // test finds the stored values in the body.
            QCOMPARE(page->grid()->ShownMode(kWed, 10), -1);
            QVERIFY(!page->legendButton(0)->isVisible());
            testing::Ok(sheet);
        }));
        const std::string body = nas_.Bodies("torrent-scheduler-set").at(0);
        QVERIFY(body.starts_with("enable_scheduler=false&enable_max_download_speed=true&"));
        QVERIFY(body.ends_with(",&"));
        QVERIFY(testing::HasPair(body, "enable_max_upload_speed=true"));
        QVERIFY(SentWeek() == StoredWeek(stored));
    }

    void draggingFromWednesday10ToMonday3PaintsTheBlock() {
        const PreferencesRecord stored = nas_.Read();
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CDLSchePage* page = OpenSchedule(sheet, true);
            CScheCtrl* grid = page->grid();
            page->legendButton(2)->click();
            QCOMPARE(grid->paintMode(), 2);
            QVERIFY(page->legendButton(2)->isChecked());
            QVERIFY(!page->legendButton(0)->isChecked());
            Drag(grid, grid->CellRect(kWed, 10).center(), grid->CellRect(kMon, 3).center());
            testing::Ok(sheet);
        }));
        Week expected = StoredWeek(stored);
        // Both corner cells belong to the block: 3 days by 8 hours gives 24 cells, sent as 3 for
        // mode 2. The other 144 must equal the stored week.
        for (int day = kMon; day <= kWed; ++day) {
            for (int hour = 3; hour <= 10; ++hour) {
                expected[day][hour] = 3;
            }
        }
        QVERIFY(SentWeek() == expected);
    }

    void aDragFollowsThePointerBackAndForth() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CScheCtrl* grid = OpenSchedule(sheet, true)->grid();
            grid->SetPaintMode(3);
            // Read before the press, because the cell must return to this mode once the pointer
            // has moved back. A grid that only added cells during a drag would still show 3.
            const int before = grid->ShownMode(kSat, 23);
            QWidget* viewport = grid->viewport();
            SendMouse(viewport, QEvent::MouseButtonPress, grid->CellRect(kTue, 5).center(),
                      Qt::LeftButton);
            // Below and right of the grid: Saturday 23.
            SendMouse(viewport, QEvent::MouseMove, QPoint(5000, 5000), Qt::LeftButton);
            QCOMPARE(grid->ShownMode(kSat, 23), 3);
            // Above and left: Sunday 0; the cells of the first rectangle show the stored modes.
            SendMouse(viewport, QEvent::MouseMove, QPoint(-5, -5), Qt::LeftButton);
            QCOMPARE(grid->ShownMode(kSun, 0), 3);
            QCOMPARE(grid->ShownMode(kSat, 23), before);
            SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(-5, -5), Qt::NoButton);
            testing::Cancel(sheet);
        }));
    }

    void dayNamesAndHeadersPaintWholeDaysHoursAndTheWeek() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CScheCtrl* grid = OpenSchedule(sheet, true)->grid();
            grid->SetPaintMode(1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->DayNameRect(kFri).center());
            for (int hour = 0; hour < 24; ++hour) {
                QCOMPARE(grid->ShownMode(kFri, hour), 1);
            }
            QCOMPARE(grid->ShownMode(kThu, 0), 0);
            QVERIFY(testing::ApplyEnabled(sheet));
            // A drag elsewhere afterwards keeps the day.
            Drag(grid, grid->CellRect(kSun, 0).center(), grid->CellRect(kSun, 1).center());
            QCOMPARE(grid->ShownMode(kFri, 12), 1);
            grid->SetPaintMode(3);
            ClickHeader(grid, 6);
            for (int day = kSun; day <= kSat; ++day) {
                QCOMPARE(grid->ShownMode(day, 5), 3);
            }
            testing::Ok(sheet);
        }));
        Week week = SentWeek();
        // The body carries mode + 1: Friday 4 has mode 1 from the day name, Monday 5 mode 3 from
        // the header, Sunday 1 mode 1 from the drag, and Monday 6 was not painted, so its mode 0
        // goes out as 1.
        QCOMPARE(week[kFri][4], 2);
        QCOMPARE(week[kMon][5], 4);
        QCOMPARE(week[kSun][1], 2);
        QCOMPARE(week[kMon][6], 1);

        // SentWeek accepts exactly one schedule body, so the one from the first run has to go
        // before the sheet runs again.
        nas_.nas().sim().ClearRequests();
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CScheCtrl* grid = OpenSchedule(sheet, true)->grid();
            grid->SetPaintMode(2);
            ClickHeader(grid, 0);
            testing::Ok(sheet);
        }));
        Week all{};
        for (auto& day : all)
            day.fill(3);
        QVERIFY(SentWeek() == all);
    }

    void theKeyboardMovesACursorAndSpacePaints() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CScheCtrl* grid = OpenSchedule(sheet, true)->grid();
            grid->SetPaintMode(2);
            grid->setFocus();
            // The cursor starts on Sunday 0, so this first Space paints there. Four steps right
            // reach hour 4, two down and one up reach Monday, and the second Space paints Monday
            // 4.
            QTest::keyClick(grid, Qt::Key_Space);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(grid, Qt::Key_Right);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Up);
            QTest::keyClick(grid, Qt::Key_Space);
            QCOMPARE(grid->cursorDay(), int(kMon));
            QCOMPARE(grid->cursorHour(), 4);
            QCOMPARE(grid->ShownMode(kMon, 4), 2);
            QCOMPARE(grid->ShownMode(kSun, 0), 2);
            QVERIFY(testing::ApplyEnabled(sheet));
            testing::Ok(sheet);
        }));
        const Week week = SentWeek();
        QCOMPARE(week[kMon][4], 3);
        QCOMPARE(week[kSun][0], 3);
        QCOMPARE(week[kMon][5], 1);
    }

    void screenReadersHearDayHourAndMode() {
        QVERIFY(nas_.DriveSheet([](CPreferSheet& sheet) {
            CScheCtrl* grid = OpenSchedule(sheet, true)->grid();
            grid->SetPaintMode(1);
            Drag(grid, grid->CellRect(kWed, 10).center(), grid->CellRect(kWed, 10).center());
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
            QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
            QVERIFY(cells);
            // Column 0 holds the day names: hour h is column h + 1.
            const auto heard = [cells](int day, int hour) {
                QAccessibleInterface* cell = cells->cellAt(day, hour + 1);
                return cell ? cell->text(QAccessible::Name) : QString();
            };
            QCOMPARE(heard(kWed, 10), QStringLiteral("Wed, 10:00, Limited download/upload speed"));
            QCOMPARE(heard(kSat, 0), QStringLiteral("Sat, 0:00, Default download/upload speed"));
            // The painted mode is no longer spoken once the page is automatic, which matches the
            // -1 that ShownMode gives for a disabled grid.
            sheet.schedulePage()->automaticButton()->click();
            QCOMPARE(heard(kWed, 10), QStringLiteral("Wed, 10:00, Start downloads automatically"));
            testing::Cancel(sheet);
        }));
    }

    // QtTest calls the function below once per row. The row name is the display scale, while
    // `scale` is the step passed to ApplyScale; steps 1 and 2 share one cell size.
    void cellSizesFollowTheScale_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("cell");
        QTest::newRow("1.0") << 0 << QSize(28, 23);
        QTest::newRow("1.25") << 1 << QSize(39, 32);
        QTest::newRow("1.5") << 2 << QSize(39, 32);
    }
    void cellSizesFollowTheScale() {
        QFETCH(int, scale);
        QFETCH(QSize, cell);
        CScheCtrl grid;
        grid.ApplyScale(scale);
        grid.show();
        QCOMPARE(grid.CellRect(kSat, 23).size(), cell);
        QCOMPARE(grid.CellRect(kSun, 0).size(), cell);
        // The whole week is visible at once.
        QVERIFY(grid.viewport()->rect().contains(grid.CellRect(kSat, 23)));
        QVERIFY(grid.DayNameRect(kSun).width() >= 2 * cell.width());
    }

    void speedsWithLettersFallBackToTheStoredOnes() {
        const PreferencesRecord stored = nas_.Read();
        QVERIFY(nas_.DriveSheet([&stored](CPreferSheet& sheet) {
            CDLSchePage* page = OpenSchedule(sheet, true);
            // One bad field must not spoil the other: "lots" gives way to the stored limit, in the
            // field as well as in the body, while 64 is sent as typed.
            page->downloadSpeedField()->setText(QStringLiteral("lots"));
            page->uploadSpeedField()->setText(QStringLiteral("64"));
            testing::Ok(sheet);
            QCOMPARE(page->downloadSpeedField()->text(),
                     QString::number(stored.schedule.downloadLimit));
        }));
        const std::string body = nas_.Bodies("torrent-scheduler-set").at(0);
        QVERIFY2(testing::HasPair(
                     body, "max_download_speed=" + std::to_string(stored.schedule.downloadLimit)),
                 body.c_str());
        QVERIFY2(testing::HasPair(body, "max_upload_speed=64"), body.c_str());
    }

    // The list holds 1 to 50; another value of the NAS stays until the user picks one.
    void aMaximumOutsideTheListStaysUntilPicked() {
        PreferencesRecord record;
        record.prefs.maxDownloads = 80;
        CGeneralPage page(record, nas_.session());
        page.show();
        QCOMPARE(page.maxDownloadsList()->currentIndex(), -1);
        // With no entry selected, saving has to leave 80 alone instead of turning index -1 into a
        // number. The list starts at 1, so index 4 below saves 5.
        page.SaveControls();
        QCOMPARE(record.prefs.maxDownloads, 80);
        page.maxDownloadsList()->setCurrentIndex(4);
        page.SaveControls();
        QCOMPARE(record.prefs.maxDownloads, 5);
    }
};

}  // namespace tandrel

// The environment is built before the application and, as locals are destroyed in reverse order,
// outlives it. An invalid one ends the program before the application or a test exists; otherwise
// the exit code is that of qExec, 0 when no test failed.
int main(int argc, char** argv) {
    tandrel::testing::PrivateEnvironment environment;
    if (!environment.valid()) return 2;
    tandrel::COrnellApp app(argc, argv);
    tandrel::ScheduleGridTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "schedule_grid_test.moc"
