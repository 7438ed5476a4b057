/*
 * Checks font-based scaling, the table of images by slot number, the button that draws from it,
 * and the base classes for dialogs, panes and property sheets. A font is measured to a scale index
 * from 0 to 2, that index selects the sizes of an ImageTable, and a button takes its slots from
 * such a table. The wizard case runs its checks inside the sheet's modal loop, with RecordingPage
 * noting what the sheet looks like from within the activation hook. The one case that changes the
 * application's palette puts it back, as the others share it.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/toolkit/base_button.h"
#include "ui/toolkit/base_dlg.h"
#include "ui/toolkit/base_pane.h"
#include "ui/toolkit/base_prop_page.h"
#include "ui/toolkit/base_prop_sheet.h"
#include "ui/toolkit/image_table.h"
#include "ui/toolkit/pane_header.h"
#include "ui/toolkit/ui_scale.h"

namespace tandrel {
namespace {

// Records the order of its hook calls against the sheet's wizard buttons.
class RecordingPage : public CBasePropPage {
  public:
    using CBasePropPage::CBasePropPage;
    // Climbs two parents, from the page to the stack to the sheet. If either is absent, the flag
    // keeps its value, so the test fails on a check instead of crashing.
    void OnPageActivated() override {
        ++activations;
        // The page sits in the sheet's page stack.
        QWidget* stack = parentWidget();
        auto* sheet = qobject_cast<CBasePropSheet*>(stack ? stack->parentWidget() : nullptr);
        QPushButton* finish = sheet ? sheet->finishButton() : nullptr;
        // isVisibleTo ignores whether the window itself is on screen, so the answer is right even
        // if the hook runs before the dialog is shown.
        if (finish) finishVisibleAtActivation = finish->isVisibleTo(sheet->window());
    }
    int activations = 0;
    // Holds the result of the latest activation, not of the first.
    bool finishVisibleAtActivation = false;
};

}  // namespace

class ImagesAndBasesTest : public QObject {
    Q_OBJECT

  private slots:
    // A threshold belongs to the step above it: 22.49 still gives index 0, while 22.5 gives 1 and
    // the factor 1.25.
    void scaleThresholds_data() {
        QTest::addColumn<double>("pixels");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("factor");
        QTest::newRow("small") << 20.0 << 0 << 1.0;
        QTest::newRow("just below 22.5") << 22.49 << 0 << 1.0;
        QTest::newRow("exactly 22.5") << 22.5 << 1 << 1.25;
        QTest::newRow("just below 27.5") << 27.49 << 1 << 1.25;
        QTest::newRow("exactly 27.5") << 27.5 << 2 << 1.5;
        QTest::newRow("large") << 40.0 << 2 << 1.5;
    }
    void scaleThresholds() {
        QFETCH(double, pixels);
        QFETCH(int, index);
        QFETCH(double, factor);
        UiScale scale = ScaleForTenDialogUnits(pixels);
        QCOMPARE(scale.index, index);
        QCOMPARE(scale.factor, factor);
    }

    void largerFontsGiveLargerScales() {
        QFont font = QApplication::font();
        // Sizes are set in pixels rather than points, so the result does not hang on the screen's
        // resolution.
        font.setPixelSize(8);
        UiScale small = MeasureUiScale(font);
        font.setPixelSize(40);
        UiScale large = MeasureUiScale(font);
        QCOMPARE(small.index, 0);
        QCOMPARE(large.index, 2);
        // The font still has its 40 pixels here. The bound of 27 leaves room for rounding around
        // 27.5, where index 2 begins.
        QVERIFY(DluToPixelsX(font, 10) >= 27);
    }

    void everyNamedSlotHasAnImage() {
        // Slots 9 to 34 and the seven listed below make 33 images, checked at each of the three
        // scales. Failures report the slot number.
        std::vector<int> named;
        for (int slot = 9; slot <= 34; ++slot)
            named.push_back(slot);
        for (int slot : {46, 53, 54, 65, 66, 67, 68})
            named.push_back(slot);
        for (int index = 0; index < 3; ++index) {
            ImageTable table(index);
            for (int slot : named) {
                QVERIFY2(table.Has(slot), qPrintable(QString::number(slot)));
                QPixmap image = table.Pixmap(slot);
                QVERIFY2(!image.isNull(), qPrintable(QString::number(slot)));
                // Drawn, not blank.
                QImage pixels = image.toImage();
                // Both loops stop at the first pixel that is not fully transparent, so a drawn
                // image costs little and a blank one is scanned to the end.
                bool drawn = false;
                for (int y = 0; y < pixels.height() && !drawn; ++y) {
                    for (int x = 0; x < pixels.width() && !drawn; ++x) {
                        drawn = qAlpha(pixels.pixel(x, y)) != 0;
                    }
                }
                QVERIFY2(drawn, qPrintable(QString::number(slot)));
            }
        }
        ImageTable table(0);
        // One below the range, one just past the last named slot 68, and one far out. An unknown
        // slot yields empty results, not a failure.
        for (int slot : {-1, 69, 1000}) {
            QVERIFY(!table.Has(slot));
            QVERIFY(table.Pixmap(slot).isNull());
            // A default QSize is invalid, whereas a size of 0 by 0 counts as valid, so zero would
            // not pass here.
            QVERIFY(!table.Size(slot).isValid());
        }
    }

    void sizesFollowTheScale() {
        ImageTable small(0);
        ImageTable large(2);
        QCOMPARE(small.ImageCount(54), 5);
        // The five images lie side by side in one strip, so the size is 170 by 17.
        QCOMPARE(small.Size(54), QSize(5 * 34, 17));
        // 28 * 1.5 = 42: the size at index 0 times the factor of index 2.
        QCOMPARE(large.Size(46), QSize(42, 42));
        QCOMPARE(small.Size(46), QSize(28, 28));
        QVERIFY(large.Size(53).height() > small.Size(53).height());
        // A sharper pixmap for a denser screen keeps the layout size.
        QPixmap dense = small.Pixmap(9, 2.0);
        QCOMPARE(dense.deviceIndependentSize().toSize(), small.Size(9));
        // At a pixel ratio of 2 the stored pixels double in both directions, while the size used
        // for layout stays that of slot 9.
        QCOMPARE(dense.size(), small.Size(9) * 2);
    }

    void buttonShowsTheImageOfItsState() {
        ImageTable table(0);
        QWidget host;
        auto* button = new CBaseButton(&host);
        // The slots are given in the order normal, hovered, pressed, disabled, as the checks below
        // show for 12 to 15.
        button->SetImages(table, 12, 13, 14, 15);
        button->SetToolTipText(QStringLiteral("Remove"));
        // The host has no layout, so the button is sized by hand; the press at (3, 3) has to fall
        // inside it.
        button->resize(button->sizeHint());
        host.resize(200, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(button->sizeHint(), table.Size(12));
        // The real pointer may happen to rest over the new window, so a leave event first puts the
        // button in a known state.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QCOMPARE(button->CurrentSlot(), 12);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(button->CurrentSlot(), 13);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(button->CurrentSlot(), 14);
        // Attached between press and release: the release inside the button is what completes the
        // click.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicked.count(), 1);
        button->setEnabled(false);
        // Disabled wins over hovered, since no leave event was sent after the enter above.
        QCOMPARE(button->CurrentSlot(), 15);
        QCOMPARE(button->toolTip(), QStringLiteral("Remove"));
        QVERIFY(button->text().isEmpty());
    }

    void dialogStripBeginsAboveTheOkButton() {
        CBaseDlg dialog;
        dialog.resize(300, 200);
        // With neither button set there is no strip, and -1 says so.
        QCOMPARE(dialog.FooterTop(), -1);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        cancel->setGeometry(200, 160, 80, 24);
        dialog.SetCancelButton(cancel);
        // Dialog units depend on the font, so the gap is computed from the dialog's own font.
        int fiveUnits = DluToPixelsY(dialog.font(), 5);
        QCOMPARE(dialog.FooterTop(), 160 - fiveUnits);
        auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
        ok->setGeometry(100, 150, 80, 24);
        dialog.SetOkButton(ok);
        QCOMPARE(dialog.FooterTop(), 150 - fiveUnits);
        // The dialog must notice that the button is gone and not keep a stale pointer; the strip
        // falls back to Cancel, whose top is 160.
        delete ok;
        QCOMPARE(dialog.FooterTop(), 160 - fiveUnits);
    }

    // A pane keeps the chosen font where its parent has another, as a dialog does, and paints
    // its whole area in the window colour (it has no button strip).
    void paneKeepsTheUiFontAndPaintsTheWindowColour() {
        QWidget parent;
        QFont other = QApplication::font();
        // A child normally inherits its parent's font, so the parent gets one clearly different
        // from the application's.
        other.setPointSize(other.pointSize() + 7);
        parent.setFont(other);
        auto* pane = new CBasePane(&parent);
        QCOMPARE(pane->font(), QApplication::font());
        QVERIFY(!pane->isWindow());

        QPalette palette = pane->palette();
        // Three roles get three distinct colours, so the picture reveals which one was painted; it
        // must be Base.
        palette.setColor(QPalette::Base, QColor(12, 34, 56));
        palette.setColor(QPalette::Window, QColor(200, 10, 10));
        palette.setColor(QPalette::Button, QColor(10, 200, 10));
        pane->setPalette(palette);
        pane->resize(60, 40);
        const QImage picture = pane->grab().toImage();
        // Two opposite corners and the middle; (59, 39) is the last pixel of a 60 by 40 pane.
        for (const QPoint& at : {QPoint(0, 0), QPoint(30, 20), QPoint(59, 39)})
            QCOMPARE(picture.pixelColor(at), QColor(12, 34, 56));
    }

    // A pane's header follows a palette applied after it was made (a dark desktop): its
    // background and text both come from the palette in use, so the text stays readable.
    void paneHeaderFollowsALaterPalette() {
        const QPalette before = QApplication::palette();
        // QVERIFY and QCOMPARE return from the function on failure. The guard still restores the
        // palette then, so the following cases are unaffected.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QWidget pane;
        QLabel* header = CreatePaneHeader(QStringLiteral("Torrent Search"), &pane);
        pane.show();
        QPalette dark = before;
        dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        // Polled while the new palette reaches the widgets. Button and Window differ (0x35 against
        // 0x2a), so this also tells which of them the header uses.
        QTRY_COMPARE(header->palette().color(header->backgroundRole()), QColor(0x35, 0x35, 0x35));
        QCOMPARE(header->palette().color(header->foregroundRole()), QColor(0xee, 0xee, 0xee));
        // Without automatic filling, the label would not paint its background role and the colour
        // checked above would not show.
        QVERIFY(header->autoFillBackground());
    }

    void wizardAppliesThePagesButtonsBeforeItsHook() {
        CBasePropSheet sheet(CBasePropSheet::Mode::kWizard);
        auto* first = new RecordingPage;
        first->SetWizardButtons(CBasePropPage::kNext);
        auto* last = new RecordingPage;
        last->SetWizardButtons(CBasePropPage::kBack | CBasePropPage::kFinish,
                               QStringLiteral("Connect"));
        sheet.AddPage(first, QStringLiteral("First"));
        sheet.AddPage(last, QStringLiteral("Last"));
        bool checked = false;
        // RunModal blocks until the dialog closes, so the checks are queued beforehand and run
        // from its event loop.
        QTimer::singleShot(0, &sheet, [&] {
            // A failed check must not leave the dialog running.
            auto close = qScopeGuard([&] {
                QDialog* dialog = sheet.modalDialog();
                // A failed QVERIFY leaves just this lambda, and RunModal would then wait forever.
                // After a full pass checked is true and the dialog is left to Finish.
                if (!checked && dialog) dialog->reject();
            });
            QDialog* dialog = sheet.modalDialog();
            QPushButton* back = sheet.backButton();
            QPushButton* next = sheet.nextButton();
            QPushButton* finish = sheet.finishButton();
            QVERIFY(dialog && back && next && finish);
            // On the first page Back is present but disabled, while Finish is not shown at all.
            QVERIFY(!back->isEnabled());
            QVERIFY(next->isEnabled());
            QVERIFY(!finish->isVisibleTo(dialog));
            next->click();
            QCOMPARE(sheet.ActiveIndex(), 1);
            // Read inside the hook, so it proves that the last page's buttons were applied before
            // the hook was called.
            QVERIFY(last->finishVisibleAtActivation);
            QCOMPARE(finish->text(), QStringLiteral("Connect"));
            QVERIFY(back->isEnabled());
            // Set before the click, because finishing closes the dialog and the guard must not
            // reject it afterwards.
            checked = true;
            finish->click();
        });
        int result = sheet.RunModal(11, QString(), nullptr);
        QVERIFY(checked);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(last->activations, 1);
        // The first argument of RunModal is the point size, which has to reach the pages already
        // added.
        QCOMPARE(first->font().pointSize(), 11);
    }

    void pagesAddedLaterTakeTheSheetFont() {
        QWidget host;
        // Created without a parent; CreateChild places it under host, which then deletes it.
        auto* sheet = new CBasePropSheet(CBasePropSheet::Mode::kTabs);
        sheet->AddPage(new CBasePropPage, QStringLiteral("One"));
        sheet->CreateChild(13, QString(), &host);
        QCOMPARE(sheet->parentWidget(), &host);
        auto* later = new CBasePropPage;
        QFont other = later->font();
        // A font of its own at 7 points makes sure the 13 below comes from the sheet and not from
        // inheritance.
        other.setPointSize(7);
        later->setFont(other);
        sheet->AddPage(later, QStringLiteral("Two"));
        QCOMPARE(later->font().pointSize(), 13);
        // Attached after the sheet is built, so the count covers the explicit switch to page 1 and
        // nothing before it.
        QSignalSpy activated(sheet, &CBasePropSheet::pageActivated);
        sheet->SetActivePage(1);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(sheet->ActivePage(), later);
    }
};

}  // namespace tandrel

QTEST_MAIN(tandrel::ImagesAndBasesTest)
#include "images_and_bases_test.moc"
