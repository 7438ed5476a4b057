// The add-NAS wizard's list of discovered NAS units: rows by the aggregation layout, fed from the
// kernel's dispatcher thread, sorted by header clicks; the choice and the Next button.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "api/session/nas_session.h"
#include "discovery/kernel/nas_kernel.h"
#include "tests/discovery_link/test_records.h"
#include "tests/nas_dialogs/dialog_test_support.h"
#include "ui/nas/handle_wizard_sheet.h"
#include "ui/nas/nas_ask_page.h"
#include "ui/nas/property_ask_page.h"
#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {
namespace {

using test::Iface;
using test::Record;

// Reports NAS units as the link's dispatcher thread does, while the UI thread keeps running.
void AddFromDispatcher(CNasKernel& kernel, std::vector<ClientNasRecord> records) {
    std::atomic<bool> done{false};
    std::thread dispatcher([&] {
        for (const ClientNasRecord& r : records)
            kernel.OnNasAdded(r);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    dispatcher.join();
}

QStringList Column(CNasAskPage* page, int column) {
    QStringList texts;
    QAbstractItemModel* model = page->list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

void ClickHeader(CNasAskPage* page, int column) {
    QHeaderView* header = page->list()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

ClientNasRecord OnePort(const char* key, const char* name, const char* address) {
    return Record(key, name, 0, {{0, 0, "lan1", address, "m1"}});
}

}  // namespace

class WizardListTest : public QObject {
    Q_OBJECT

  private slots:
    void rowsFollowTheAggregationLayoutAndArriveAtTheTop() {
        CNasKernel kernel;  // never connected: the test plays the dispatcher
        CHandleWizardSheet wizard(&kernel);
        QCoreApplication::processEvents();  // the page starts listening
        CNasAskPage* page = wizard.nasAskPage();
        QCOMPARE(CNasAskPage::sortColumn(), int(CNasAskPage::kColumnName));

        // LAN 1 and LAN 2 form the aggregate: it and LAN 3, LAN 4 are listed.
        AddFromDispatcher(kernel, {Record("K1", "alpha", 1,
                                          {{0, 0, "lan1", "10.0.0.1", "m1"},
                                           {0, 1, "lan2", "10.0.0.2", "m2"},
                                           {0, 2, "lan3", "10.0.0.3", "m3"},
                                           {0, 3, "lan4", "10.0.0.4", "m4"},
                                           {1, 0, "lagg1", "10.0.0.9", "m9"}}),
                                   // Not probed anywhere: no row at all.
                                   Record("K2", "beta", 0,
                                          {{0, 0, "lan1", "10.0.1.1", "m1", false},
                                           {0, 1, "lan2", "10.0.1.2", "m2", false}})});
        // Each row went in at the top; equal names keep that order.
        QCOMPARE(Column(page, CNasAskPage::kColumnAddress),
                 (QStringList{"10.0.0.4", "10.0.0.3", "10.0.0.9"}));
        QCOMPARE(Column(page, CNasAskPage::kColumnName), (QStringList{"alpha", "alpha", "alpha"}));
        QCOMPARE(Column(page, CNasAskPage::kColumnModel),
                 (QStringList{"VN-4200", "VN-4200", "VN-4200"}));

        // Only additions change the list.
        std::thread dispatcher([&] {
            kernel.OnNasRemoved(Record("K1", "alpha", 1, {}));
            kernel.OnSearchDone();
        });
        dispatcher.join();
        QCoreApplication::processEvents();
        QCOMPARE(page->list()->model()->rowCount(), 3);
    }

    void headerClicksSortAscendingThenDescendingThenAscending() {
        CNasKernel kernel;
        CHandleWizardSheet wizard(&kernel);
        wizard.resize(600, 400);
        wizard.show();
        QCoreApplication::processEvents();
        CNasAskPage* page = wizard.nasAskPage();
        // The sort state lasts for the program run: start from a column that is not current.
        const int column = CNasAskPage::sortColumn() == CNasAskPage::kColumnAddress
                               ? int(CNasAskPage::kColumnName)
                               : int(CNasAskPage::kColumnAddress);
        AddFromDispatcher(kernel,
                          {OnePort("K1", "Gamma", "10.0.0.20"), OnePort("K2", "alpha", "10.0.0.30"),
                           OnePort("K3", "Beta", "10.0.0.10")});
        const QStringList ascending = column == CNasAskPage::kColumnAddress
                                          ? QStringList{"10.0.0.10", "10.0.0.20", "10.0.0.30"}
                                          : QStringList{"alpha", "Beta", "Gamma"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());

        ClickHeader(page, column);
        QCOMPARE(CNasAskPage::sortDirection(), 1);
        QCOMPARE(Column(page, column), ascending);
        ClickHeader(page, column);
        QCOMPARE(CNasAskPage::sortDirection(), -1);
        QCOMPARE(Column(page, column), descending);
        QCOMPARE(page->list()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        ClickHeader(page, column);
        QCOMPARE(Column(page, column), ascending);

        // A NAS found later takes its sorted place; the selection stays on its row.
        page->list()->SelectRow(2);
        const QString selected = page->SelectedAddress();
        AddFromDispatcher(kernel, {OnePort("K4", "aardvark", "10.0.0.1")});
        QCOMPARE(Column(page, column).size(), 4);
        QCOMPARE(Column(page, column).front(),
                 column == CNasAskPage::kColumnAddress ? "10.0.0.1" : "aardvark");
        QCOMPARE(page->SelectedAddress(), selected);

        // Another wizard in the same run sorts the same way.
        CHandleWizardSheet again(&kernel);
        QCOMPARE(CNasAskPage::sortColumn(), column);
        QCOMPARE(CNasAskPage::sortDirection(), 1);
    }

    void nextFollowsTheChoiceAndTheSelectedRow() {
        CNasKernel kernel;
        CHandleWizardSheet wizard(&kernel);
        QCoreApplication::processEvents();
        CNasAskPage* page = wizard.nasAskPage();
        auto nextEnabled = [&] { return (page->wizardButtons() & CBasePropPage::kNext) != 0; };
        QVERIFY(page->choiceButton(CNasAskPage::kScan)->isChecked());
        QVERIFY(!nextEnabled());
        AddFromDispatcher(kernel, {OnePort("K1", "alpha", "10.0.0.7")});
        QVERIFY(!nextEnabled());
        page->list()->SelectRow(0);
        QVERIFY(nextEnabled());

        page->choiceButton(CNasAskPage::kManual)->click();
        QVERIFY(!page->list()->isEnabled());
        QVERIFY(nextEnabled());
        page->choiceButton(CNasAskPage::kScan)->click();
        QVERIFY(page->list()->isEnabled());

        // Scan: the row's address and the web port and scheme its NAS announced go to the
        // connection page; a NAS that announced no port gets the usual first one, over HTTP.
        ClientNasRecord announced = OnePort("K2", "beta", "10.0.0.8");
        announced.nas.webPort = 40180;
        announced.nas.webHttps = 1;
        AddFromDispatcher(kernel, {announced});
        const struct {
            const char* address;
            const char* port;
            bool https;
        } picks[] = {{"10.0.0.8", "40180", true}, {"10.0.0.7", "8000", false}};
        CPropertyAskPage* connection = wizard.propertyAskPage();
        for (const auto& pick : picks) {
            wizard.SetActivePage(CHandleWizardSheet::kAskPage);
            const int row = int(Column(page, CNasAskPage::kColumnAddress).indexOf(pick.address));
            QVERIFY2(row >= 0, pick.address);
            page->list()->clearSelection();
            page->list()->SelectRow(row);
            connection->portField()->setText("1234");
            connection->typeField()->setCurrentIndex(pick.https ? 0 : 1);
            QVERIFY(!page->OnWizardNext());
            QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kPropertyPage));
            QCOMPARE(connection->hostField()->text(), QString::fromLatin1(pick.address));
            QCOMPARE(connection->portField()->text(), QString::fromLatin1(pick.port));
            QCOMPARE(connection->typeField()->currentIndex(), pick.https ? 1 : 0);
        }

        // Manual: the host is emptied, the port and scheme are the usual first ones.
        wizard.SetActivePage(CHandleWizardSheet::kAskPage);
        page->list()->clearSelection();
        page->list()->SelectRow(int(Column(page, CNasAskPage::kColumnAddress).indexOf("10.0.0.8")));
        page->choiceButton(CNasAskPage::kManual)->click();
        page->OnWizardNext();
        QCOMPARE(wizard.ActiveIndex(), int(CHandleWizardSheet::kPropertyPage));
        QVERIFY(connection->hostField()->text().isEmpty());
        QCOMPARE(connection->portField()->text(), QStringLiteral("8000"));
        QCOMPARE(connection->typeField()->currentIndex(), 0);
    }

    void goingAwayWakesAWaitingDispatcherAndRestoresTheOldCallback() {
        CNasKernel kernel;
        std::atomic<int> heardByFrame{0};
        kernel.SetNasCallback([&](int, const std::u16string&) { ++heardByFrame; });
        auto* wizard = new CHandleWizardSheet(&kernel);
        QCoreApplication::processEvents();

        // The dispatcher hands a NAS over and waits for the page, which never gets to it.
        std::atomic<bool> returned{false};
        std::thread dispatcher([&] {
            kernel.OnNasAdded(OnePort("K1", "alpha", "10.0.0.7"));
            returned = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QVERIFY(!returned);
        delete wizard;
        dispatcher.join();  // would hang if the page left it waiting
        QCOMPARE(heardByFrame.load(), 0);

        kernel.OnNasAdded(OnePort("K2", "beta", "10.0.0.8"));
        QCOMPARE(heardByFrame.load(), 1);
        QCoreApplication::processEvents();  // a stale hand-over touches nothing
    }

    void withoutAKernelTheListStaysEmpty() {
        CHandleWizardSheet wizard(nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(wizard.nasAskPage()->list()->model()->rowCount(), 0);
        wizard.nasAskPage()->choiceButton(CNasAskPage::kCloudId)->click();
        QVERIFY(wizard.nasAskPage()->wizardButtons() & CBasePropPage::kNext);
    }

    void opensWideEnoughForEveryColumnWhole() {
        CNasAskPage page(nullptr);
        page.resize(page.sizeHint());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CListCtrlExt* list = page.list();
        auto columns = [list] {
            int total = 0;
            for (int column = 0; column < list->model()->columnCount(); ++column)
                total += list->columnWidth(column);
            return total;
        };
        const QFontMetrics metrics = list->fontMetrics();
        QVERIFY(list->columnWidth(CNasAskPage::kColumnAddress) >
                metrics.horizontalAdvance(QStringLiteral("255.255.255.255")));
        // Name takes what the others leave, at the smallest size and wider.
        QTRY_COMPARE(columns(), list->viewport()->width());
        // Beside a vertical scroll bar every column still shows whole.
        for (int row = 0; row < 40; ++row) {
            list->standardModel()->appendRow({new QStandardItem(QStringLiteral("NAS-%1").arg(row)),
                                              new QStandardItem(QStringLiteral("10.0.0.1")),
                                              new QStandardItem(QStringLiteral("VN-4200"))});
        }
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QTRY_COMPARE(columns(), list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(list->columnWidth(CNasAskPage::kColumnName) >=
                metrics.horizontalAdvance(QStringLiteral("NAS-WWWWWWWW")));
        page.resize(page.width() + 120, page.height());
        QTRY_COMPARE(columns(), list->viewport()->width());
    }
};

}  // namespace tandrel

TANDREL_DIALOG_TEST_MAIN(tandrel::WizardListTest)
#include "wizard_list_test.moc"
