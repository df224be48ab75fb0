/*
 * Checks the message list from its data to its clicks. Card values, dates and the timer's state
 * are read from DocumentWidget objects built directly on messages, and their layout is computed
 * for a given width and window with no widget on screen. DocumentListModel is then followed while
 * the controller filters, and the last tests put the real list in a window to click, resize and
 * scroll it. The controller registry is renewed before each test, because the list and its model
 * work on the shared DocumentController, and a filter set by one test would otherwise reach the
 * next.
 */
#include "core/inbox/AllMesaj.h"
#include "core/inbox/DocumentController.h"
#include "core/registry/ControllerRegistry.h"
#include "support/TestEnv.h"
#include "ui/admin/AdminPage.h"
#include "ui/common/Navigator.h"
#include "ui/document/InsideDocumentPage.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"
#include "ui/inbox/DocumentWidget.h"

#include <QAbstractItemModelTester>
#include <QFontDatabase>
#include <QMainWindow>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDocumentScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init() { TestEnv::freshRegistry(); }

    // The month keeps its leading zero and the day loses it, so 2021-09-05 gives 21/09/5. An
    // absent value has a fixed default, 21/12/12 at midnight. Text that is no date, and a day that
    // does not exist such as 30 February, is shown unchanged with dashes for the time.
    void dateAndTimeOfACard_data()
    {
        QTest::addColumn<std::optional<QString>>("tarix");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("sample") << std::optional<QString>(u"2021-05-25 16:45:15"_s) << u"21/05/25"_s << u"16:45:15"_s;
        QTest::newRow("day without leading zero")
            << std::optional<QString>(u"2021-09-05 08:03:09"_s) << u"21/09/5"_s << u"08:03:09"_s;
        QTest::newRow("absent") << std::optional<QString>() << u"21/12/12"_s << u"00:00:00"_s;
        QTest::newRow("date alone is midnight") << std::optional<QString>(u"2021-03-07"_s) << u"21/03/7"_s << u"00:00:00"_s;
        QTest::newRow("T separator") << std::optional<QString>(u"2005-11-30T23:59:59"_s) << u"05/11/30"_s << u"23:59:59"_s;
        QTest::newRow("unreadable shows as given")
            << std::optional<QString>(u"dünən"_s) << u"dünən"_s << u"--:--:--"_s;
        QTest::newRow("impossible date") << std::optional<QString>(u"2021-02-30 10:00:00"_s) << u"2021-02-30 10:00:00"_s
                                         << u"--:--:--"_s;
    }
    void dateAndTimeOfACard()
    {
        QFETCH(std::optional<QString>, tarix);
        QFETCH(QString, date);
        QFETCH(QString, time);
        const auto st = DocumentWidget::sendTime(tarix);
        QCOMPARE(st.date, date);
        QCOMPARE(st.time, time);
    }

    void cardValuesOfTheSampleMessages()
    {
        const QList<TestMesaj> all = AllMesaj::mesajList();
        const DocumentWidget first(all.at(0));
        QCOMPARE(first.infoMesajHeader(), u"Ut problem"_s);
        QCOMPARE(first.infoMesajFrom(), u"Semir Torqalov"_s);
        // The repeated names are expected: recipients are listed as the message gives them, in
        // order and without removing duplicates.
        QCOMPARE(first.infoMesajTo(),
                 (QStringList{u"Aqli Vemsurov"_s, u"Rovan Dalbeyov"_s, u"Sabir Qelinov"_s, u"Hilal Berdanov"_s,
                              u"Sabir Qelinov"_s, u"Hilal Berdanov"_s}));
        QCOMPARE(first.infoMesajAccept(), u"Gözləyir.."_s);
        QCOMPARE(first.timer(), DocumentWidget::Timer::Text);
        const DocumentWidget fourth(all.at(3));
        QCOMPARE(fourth.infoMesajAccept(), u"Rovan Dalbeyov"_s);
        QCOMPARE(fourth.timer(), DocumentWidget::Timer::Green);
        QCOMPARE(DocumentWidget(all.at(4)).timer(), DocumentWidget::Timer::Red);

        TestMesaj bare;
        const DocumentWidget empty(bare);
        QCOMPARE(empty.infoMesajHeader(), QString());
        QCOMPARE(empty.infoMesajFrom(), QString());
        QVERIFY(empty.infoMesajTo().isEmpty());
        QCOMPARE(empty.infoMesajAccept(), u"Gözləyir.."_s);
        // A recipient that is absent keeps its place as an empty string, so the list still has two
        // entries.
        bare.kimler = QList<std::optional<TestMesajKimler>>{std::nullopt, TestMesajKimler{u"Ali"_s}};
        QCOMPARE(DocumentWidget(bare).infoMesajTo(), (QStringList{QString(), u"Ali"_s}));
    }

    void timerIndicatorByState_data()
    {
        // An absent status is treated like 0 and shows text. Of the other values tried, 1 is
        // green, while 2 and even the negative -3 are red.
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<int>("timer");
        QTest::newRow("absent") << std::optional<int>() << int(DocumentWidget::Timer::Text);
        QTest::newRow("0") << std::optional<int>(0) << int(DocumentWidget::Timer::Text);
        QTest::newRow("1") << std::optional<int>(1) << int(DocumentWidget::Timer::Green);
        QTest::newRow("2") << std::optional<int>(2) << int(DocumentWidget::Timer::Red);
        QTest::newRow("-3") << std::optional<int>(-3) << int(DocumentWidget::Timer::Red);
    }
    void timerIndicatorByState()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(int, timer);
        QCOMPARE(int(DocumentWidget::timerFor(status)), timer);
    }

    void timerStandsUnderTheTimeOnlyOnPhones_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("under");
        QTest::newRow("400 phone") << QSize(400, 800) << true;
        QTest::newRow("800 wide") << QSize(800, 800) << false;
        QTest::newRow("600 small tablet") << QSize(600, 800) << false;
        QTest::newRow("1200 computer") << QSize(1200, 800) << false;
    }
    void timerStandsUnderTheTimeOnlyOnPhones()
    {
        QFETCH(QSize, window);
        QFETCH(bool, under);
        const QList<TestMesaj> all = AllMesaj::mesajList();
        for (int i : {0, 3}) { // text timer and icon timer
            const DocumentWidget card(all.at(i));
            const auto l = card.layout(window.width(), window, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
            QCOMPARE(l.timerUnderTime, under);
            if (under) {
                // Stacked below the rule, the timer is still inside the sendTime area. Placed
                // beside it, the timer must not touch that area and stands to the right of the
                // centre column.
                QVERIFY(l.sendTime.contains(l.timer));
                QVERIFY(l.timer.top() > l.rule.bottom());
            } else {
                QVERIFY(!l.sendTime.intersects(l.timer));
                QVERIFY(l.timer.left() > l.centerInfo.right());
            }
            QVERIFY(l.card.contains(l.timer));
            QVERIFY(l.height >= l.card.height());
        }
    }

    void chipsWrapOnNarrowCards()
    {
        const TestMesaj first = AllMesaj::mesajList().first();
        const DocumentWidget card(first);
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const auto wide = card.layout(1200, QSizeF(1200, 800), font);
        const auto narrow = card.layout(300, QSizeF(300, 800), font);
        QCOMPARE(wide.chips.size(), 6);
        QCOMPARE(narrow.chips.size(), 6);
        QCOMPARE(wide.chips.first().top(), wide.chips.last().top()); // one line
        QVERIFY(narrow.chips.last().top() > narrow.chips.first().top()); // wrapped
        // Wrapped chips need room: the card must grow with them, and the loop below checks that
        // none sticks out of the recipients' area.
        QVERIFY(narrow.height > wide.height);
        for (const QRect &chip : narrow.chips)
            QVERIFY(narrow.to.contains(chip));
    }

    void modelFollowsTheController()
    {
        auto &controller = Get::find<DocumentController>();
        DocumentListModel model(controller);
        // Stays attached through the filter changes below and fails the test if the model's
        // signals and its rows disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 14);
        QVERIFY(model.data(model.index(0)).toString().contains(u"Başlıq: Ut problem"_s));
        // Of the 14 messages filter 6 leaves 3, the first with id 12. The test does not touch the
        // model here; it has to follow the controller by itself.
        controller.editMesajList(6);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.mesaj(0).id, std::optional<int>(12));
        controller.editMesajList(42); // a filter no message carries
        QCOMPARE(model.rowCount(), 0);
    }

    void tappingAnyCardOpensTheDetailPage()
    {
        QMainWindow window;
        auto *nav = new Navigator(&window);
        window.setCentralWidget(nav);
        auto *screen = new DocumentScreen;
        nav->clearAndShow(screen);
        window.resize(800, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A card can be clicked once the list has laid it out, so the test waits until row 1, the
        // last one clicked by mouse, has a valid rectangle.
        QTRY_VERIFY(screen->visualRect(screen->model()->index(1, 0)).isValid());
        for (int row : {0, 1}) {
            const QRect r = screen->visualRect(screen->model()->index(row, 0));
            QVERIFY(!r.isEmpty());
            QTest::mouseClick(screen->viewport(), Qt::LeftButton, {}, r.center());
            // Depth 2 is the list plus one detail page. Popping returns to the same screen object,
            // so the next row is clicked from the same starting point.
            QCOMPARE(nav->depth(), 2);
            QVERIFY(qobject_cast<InsideDocumentPage *>(nav->top()));
            nav->pop();
            QCOMPARE(nav->top(), screen);
        }
        // the keyboard opens the current card too
        screen->setFocus();
        screen->setCurrentIndex(screen->model()->index(2, 0));
        QTest::keyClick(screen, Qt::Key_Return);
        QVERIFY(qobject_cast<InsideDocumentPage *>(nav->top()));
    }

    // After a resize every card is as tall as it is laid out for the new
    // width and window, and the cards follow one another without overlaps or
    // gaps, also when only the width changed.
    void cardsFollowAWidthOnlyResize_data()
    {
        // The height stays at 800 in these rows, so a list that lays its cards out anew just for
        // height changes would fail. The last two rows move between 1100 and 820 inside AdminPage,
        // where the drawer takes part of the window.
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("inShell");
        QTest::newRow("narrower: no overlaps") << QSize(1200, 800) << QSize(500, 800) << false;
        QTest::newRow("wider: no gaps") << QSize(500, 800) << QSize(1200, 800) << false;
        QTest::newRow("shell, below 1100: drawer share grows") << QSize(1100, 800) << QSize(820, 800) << true;
        QTest::newRow("shell, back over 1100") << QSize(820, 800) << QSize(1100, 800) << true;
    }
    void cardsFollowAWidthOnlyResize()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, inShell);
        QMainWindow window;
        DocumentScreen *screen = nullptr;
        if (inShell) {
            auto *nav = new Navigator(&window);
            window.setCentralWidget(nav);
            auto *page = new AdminPage;
            nav->clearAndShow(page);
            screen = page->documentScreen();
        } else {
            screen = new DocumentScreen;
            window.setCentralWidget(screen);
        }
        window.resize(from);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *model = screen->listModel();
        // What is wrong with the first cards on screen; empty when nothing.
        // The cards are laid out in the viewport, as wide as it is now.
        const auto mismatch = [&]() -> QString {
            const QSize win = window.size();
            const int width = screen->viewport()->width();
            for (int row = 0; row < 5; ++row) {
                const QRect r = screen->visualRect(model->index(row, 0));
                const int expected = DocumentWidget(model->mesaj(row)).layout(width, win, screen->font()).height;
                if (r.width() != width || r.height() != expected)
                    return QStringLiteral("card %1 is %2 x %3, laid out %4 x %5")
                        .arg(row)
                        .arg(r.width())
                        .arg(r.height())
                        .arg(width)
                        .arg(expected);
                const QRect next = screen->visualRect(model->index(row + 1, 0));
                // QRect::bottom() is top plus height minus 1: a card from 0 with height 100 ends
                // at 99, and the next must start at 100. A smaller value is an overlap, a larger
                // one a gap.
                if (next.top() != r.bottom() + 1)
                    return QStringLiteral("card %1 ends at %2, the next starts at %3")
                        .arg(row)
                        .arg(r.bottom())
                        .arg(next.top());
            }
            return QString();
        };
        QTRY_COMPARE(mismatch(), QString());
        const int before = screen->visualRect(model->index(0, 0)).height();
        window.resize(to);
        // The window's size is waited for first; until it has changed, the old layout would still
        // match and the check could pass too early.
        QTRY_COMPARE(window.size(), to);
        QTRY_COMPARE(mismatch(), QString());
        // The sizes differ enough that the first card really changes height.
        QVERIFY(screen->visualRect(model->index(0, 0)).height() != before);
    }

    void longListShowsItsFirstScreenAndScrollsToTheEnd()
    {
        // A long list: the first screen lays out and paints a handful of cards.
        QByteArray doc = "[";
        for (int i = 0; i < 5000; ++i)
            doc += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
                   + R"(,"basliq":"x","kimler":[{"ad":"A"}],"mesajStatus":1})";
        doc += "]";
        // The long list has to be in the registry before the screen is built, because the screen
        // takes its controller from there. init() renews the registry for a test that follows.
        ControllerRegistry::instance().reset();
        ControllerRegistry::instance().put<DocumentController>([doc] { return new DocumentController(doc); },
                                                               "DocumentController");
        QMainWindow window;
        auto *screen = new DocumentScreen;
        window.setCentralWidget(screen);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(screen->model()->rowCount(), 5000);
        QTRY_COMPARE(screen->indexAt(QPoint(10, 10)).row(), 0);
        // The point 5 pixels above the lower edge tells which card is last on screen. A row number
        // under 20, out of 5000, shows that the cards have real heights and have not collapsed
        // onto one another.
        QTRY_VERIFY(screen->indexAt(QPoint(10, screen->viewport()->height() - 5)).isValid());
        const int lastVisible = screen->indexAt(QPoint(10, screen->viewport()->height() - 5)).row();
        QVERIFY2(lastVisible < 20, qPrintable(QString::number(lastVisible)));
        screen->scrollToBottom();
        // Retried because the list may still be laying cards out after the scroll; the last row,
        // 4999, has to end up at the lower edge.
        QTRY_COMPARE(screen->indexAt(QPoint(10, screen->viewport()->height() - 5)).row(), 4999);
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_MAIN(TestDocumentScreen)
#include "tst_documentscreen.moc"
