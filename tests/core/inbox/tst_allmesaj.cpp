/*
 * Checks the inbox: the message list and its filter, the JSON form of a message, the controllers
 * that hold the list and the menu state, and the sample pictures. Most message tests call
 * AllMesaj::mesajList with a filter number, and some pass their own document in place of the
 * built-in one. The controllers come from the registry, which init() renews before every test and
 * data row, so a changed filter or index does not reach the next one. Console output is part of
 * the tested behaviour and is compared line by line through ConsoleCapture.
 */
#include "core/inbox/AllMesaj.h"
#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/inbox/ImageList.h"
#include "core/inbox/InsideDocumentPageController.h"
#include "core/inbox/MesajDocument.h"
#include "core/log/Console.h"
#include "core/registry/ControllerRegistry.h"
#include "core/settings/AppSettings.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Reduces a list to its ids so that content and order can be compared in one step. A message
// without an id shows up as -1 instead of being dropped, which keeps the length true.
QList<int> ids(const QList<TestMesaj> &list)
{
    QList<int> out;
    for (const TestMesaj &m : list)
        out << m.id.value_or(-1);
    return out;
}
} // namespace

// Lets the enum be used as a column type in drawerEntryDestination_data.
Q_DECLARE_METATYPE(DrawerWidgetController::Destination)

class TestAllMesaj : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The environment is created once and outlives every test; only the registry is renewed
    // between tests.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init() { TestEnv::freshRegistry(); }

    void filterByState_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<int>>("expected");
        // The seven rows from 0 to 6 fit together: the groups 3 + 2 + 2 + 2 + 2 + 3 add up to the
        // 14 messages of filter 0.
        QTest::newRow("0 all") << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        QTest::newRow("1 waiting") << 1 << QList<int>{1, 2, 3};
        QTest::newRow("2 accepted") << 2 << QList<int>{4, 5};
        QTest::newRow("3 awaiting approval") << 3 << QList<int>{6, 7};
        QTest::newRow("4 returned") << 4 << QList<int>{8, 9};
        QTest::newRow("5 approved") << 5 << QList<int>{10, 11};
        QTest::newRow("6 cancelled") << 6 << QList<int>{12, 13, 14};
        // An unknown filter gives an empty list, not the whole one.
        QTest::newRow("8 unknown") << 8 << QList<int>{};
        QTest::newRow("-1 unknown") << -1 << QList<int>{};
    }
    void filterByState()
    {
        QFETCH(int, filter);
        QFETCH(QList<int>, expected);
        const QList<TestMesaj> list = AllMesaj::mesajList(filter);
        QCOMPARE(ids(list), expected);
        // Filter 0 mixes all states, so the state is compared only for the other filters.
        for (const TestMesaj &m : list)
            if (filter != 0)
                QCOMPARE(m.mesajStatus, std::optional<int>(filter));
    }

    void builtInDocumentHoldsTheSampleValues()
    {
        const QList<TestMesaj> all = AllMesaj::mesajList();
        QCOMPARE(all.size(), 14);
        const TestMesaj &first = all.first();
        QCOMPARE(first.basliq, std::optional<QString>(QStringLiteral("Ut problem")));
        QCOMPARE(first.gonderen, std::optional<QString>(QStringLiteral("Semir Torqalov")));
        // The first message is still in state 1, and nobody is recorded in qebulEtdi; the field is
        // absent, not an empty text.
        QVERIFY(!first.qebulEtdi);
        QCOMPARE(first.tarix, std::optional<QString>(QStringLiteral("2021-05-25 16:45:15")));
        QCOMPARE(first.timer, std::optional<QString>(QStringLiteral("2021-09-15 19:59:14")));
        QCOMPARE(first.timerStatus, std::optional<int>(0));
        // message 1 keeps six recipients, duplicates included
        QVERIFY(first.kimler);
        // Both the recipient entry and its ad are optional. A missing ad becomes an empty string
        // here, so it would show up as a mismatch in the comparison below.
        QStringList names;
        for (const auto &k : *first.kimler)
            names << k->ad.value_or(QString());
        QCOMPARE(names, (QStringList{QStringLiteral("Aqli Vemsurov"), QStringLiteral("Rovan Dalbeyov"),
                                     QStringLiteral("Sabir Qelinov"), QStringLiteral("Hilal Berdanov"),
                                     QStringLiteral("Sabir Qelinov"), QStringLiteral("Hilal Berdanov")}));
        // Starts at 1 because the first message, checked above, has six recipients.
        for (int i = 1; i < all.size(); ++i)
            QCOMPARE(all.at(i).kimler->size(), 4);
        const TestMesaj &last = all.last();
        QCOMPARE(last.basliq, std::optional<QString>(QStringLiteral("Ut problem12")));
        QCOMPARE(last.qebulEtdi, std::optional<QString>(QStringLiteral("Rovan Dalbeyov")));
        QCOMPARE(last.timerStatus, std::optional<int>(2));
        // Positions count from 0, so at(3) is the message with id 4.
        QCOMPARE(all.at(3).timerStatus, std::optional<int>(1));
        QCOMPARE(all.at(5).timer, std::optional<QString>(QStringLiteral("2021-09-12 17:27:14")));
    }

    void consoleLinesOfAllAndOfAFilter()
    {
        {
            // The inner block ends this capture before the second one starts, so the two line
            // counts do not mix.
            ConsoleCapture capture;
            AllMesaj::mesajList(0);
            // One header, one line for each of the 14 messages and the final count: 1 + 14 + 1 =
            // 16.
            QCOMPARE(capture.lines.size(), 16);
            QCOMPARE(capture.lines.first(), QStringLiteral("AllMesaj"));
            QCOMPARE(capture.lines.at(1), QStringLiteral("MesajStatusuna bax: 1   gelen int 0"));
            QCOMPARE(capture.lines.at(14), QStringLiteral("MesajStatusuna bax: 6   gelen int 0"));
            QCOMPARE(capture.lines.last(), QStringLiteral("14"));
        }
        ConsoleCapture capture;
        AllMesaj::mesajList(2);
        // AllMesaj, 14 looks, the count, the _howList header, 14 looks, 2 hits
        QCOMPARE(capture.lines.size(), 1 + 14 + 1 + 1 + 14 + 2);
        // The unfiltered pass fills positions 0 to 15, so the header of the filtering pass is at
        // 16 and its first look at 17.
        QCOMPARE(capture.lines.at(16), QStringLiteral("girildi 2 mesaj "));
        QCOMPARE(capture.lines.at(17), QStringLiteral("2MesajStatusuna bax: 1   gelen int 2"));
        QVERIFY(capture.lines.contains(QStringLiteral("girildi 2 mesaj status 2")));
        // The hit line comes directly after the look line of the same message, so looks and hits
        // are interleaved rather than written in two blocks.
        const qsizetype hit = capture.lines.indexOf(QStringLiteral("girildi 2 mesaj status 2"));
        QCOMPARE(capture.lines.at(hit - 1), QStringLiteral("2MesajStatusuna bax: 2   gelen int 2"));
    }

    void missingOrNullFieldsAreAbsent()
    {
        // Five entries that cover an explicit null, missing keys, values of the wrong type, an
        // entry that is no object, and a message with only an id and a state.
        const QByteArray doc = R"([
            {"id": 1, "mesajStatus": null, "kimler": [null, {"ad": null}, {}, {"ad": "Ali"}]},
            {"id": 2},
            {"id": "3", "basliq": 5, "timerStatus": 1.5, "mesajStatus": 1},
            7,
            {"id": 4, "mesajStatus": 1}
        ])";
        const QList<TestMesaj> all = AllMesaj::mesajList(0, doc);
        QCOMPARE(all.size(), 4); // the bare number is not a message
        QVERIFY(!all.at(0).mesajStatus);
        QCOMPARE(all.at(0).kimler->size(), 4);
        // A null entry keeps its place in the list as an empty optional. The entries {"ad": null}
        // and {} are different: there the recipient exists and only its ad is absent.
        QVERIFY(!all.at(0).kimler->at(0));
        QVERIFY(all.at(0).kimler->at(1) && !all.at(0).kimler->at(1)->ad);
        QVERIFY(!all.at(0).kimler->at(2)->ad);
        QCOMPARE(all.at(0).kimler->at(3)->ad, std::optional<QString>(QStringLiteral("Ali")));
        const TestMesaj &bare = all.at(1);
        QVERIFY(!bare.basliq && !bare.gonderen && !bare.kimler && !bare.qebulEtdi && !bare.tarix && !bare.timer
                && !bare.timerStatus && !bare.mesajStatus);
        // values of the wrong type are absent
        QVERIFY(!all.at(2).id && !all.at(2).basliq && !all.at(2).timerStatus);
        // messages without a state only appear under filter 0
        QCOMPARE(ids(AllMesaj::mesajList(1, doc)), (QList<int>{-1, 4}));
        {
            ConsoleCapture capture;
            AllMesaj::mesajList(1, doc);
            // An absent state is written to the console as the word null, not as a number.
            QCOMPARE(capture.lines.at(1), QStringLiteral("MesajStatusuna bax: null   gelen int 1"));
        }
        // a document that is not an array gives no messages
        QVERIFY(AllMesaj::mesajList(0, "{\"id\":1}").isEmpty());
        QVERIFY(AllMesaj::mesajList(0, "garbage").isEmpty());
    }

    void toJsonWritesEveryKeyInOrder()
    {
        const TestMesaj m = AllMesaj::mesajList(0).at(3);
        // The exact bytes fix the key order. A QJsonObject sorts its keys, which would put basliq
        // before id, so the text form has to keep an order of its own.
        QCOMPARE(m.toJsonText(),
                 QByteArray(R"({"id":4,"basliq":"Ut problem2","gonderen":"Semir Torqalov","kimler":[{"ad":"Aqli Vemsurov"},)"
                            R"({"ad":"Rovan Dalbeyov"},{"ad":"Sabir Qelinov"},{"ad":"Hilal Berdanov"}],)"
                            R"("qebulEtdi":"Rovan Dalbeyov","tarix":"2021-05-25 16:45:15","timer":"2021-09-15 17:27:14",)"
                            R"("timerStatus":1,"mesajStatus":2})"));
        TestMesaj empty;
        // One recipient that is missing and one that exists without an ad: they must be written
        // differently, as null and as {"ad":null}.
        empty.kimler = QList<std::optional<TestMesajKimler>>{std::nullopt, TestMesajKimler{}};
        QCOMPARE(empty.toJsonText(),
                 QByteArray(R"({"id":null,"basliq":null,"gonderen":null,"kimler":[null,{"ad":null}],"qebulEtdi":null,)"
                            R"("tarix":null,"timer":null,"timerStatus":null,"mesajStatus":null})"));
        // round trip through the object form
        QCOMPARE(TestMesaj::fromJson(m.toJson()), m);
    }

    void documentControllerHoldsAllAtOnceAndRefilters()
    {
        auto &c = Get::find<DocumentController>();
        // The controller already holds all messages before any filter has been chosen.
        QCOMPARE(c.mesajList().size(), 14);
        QSignalSpy spy(&c, &Controller::update);
        c.editMesajList(2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(ids(c.mesajList()), (QList<int>{4, 5}));
        // Goes from two messages to none and then back to 14, which shows that each call filters
        // the full set and not the list left by the call before.
        c.editMesajList(9);
        QVERIFY(c.mesajList().isEmpty());
        c.editMesajList(0);
        QCOMPARE(c.mesajList().size(), 14);
        // A second find returns the same object, so its filtered list is shared by everyone who
        // asks for the controller.
        QCOMPARE(&Get::find<DocumentController>(), &c);
    }

    void drawerAndHeaderControllers()
    {
        auto &drawer = Get::find<DrawerWidgetController>();
        QCOMPARE(drawer.currentIndex(), 0);
        QSignalSpy drawerSpy(&drawer, &Controller::update);
        drawer.setCurentIndex(7);
        QCOMPARE(drawer.currentIndex(), 7);
        QCOMPARE(drawerSpy.count(), 1);

        auto &header = Get::find<InsideDocumentPageController>();
        QVERIFY(header.headerChek());
        QSignalSpy headerSpy(&header, &Controller::update);
        ConsoleCapture capture;
        header.changeHeaderChek();
        QVERIFY(!header.headerChek());
        header.changeHeaderChek();
        QVERIFY(header.headerChek());
        // Each call writes the value from before the flip: the first writes true and leaves false,
        // the second writes false and leaves true.
        QCOMPARE(capture.lines, (QStringList{QStringLiteral("true"), QStringLiteral("false")}));
        QCOMPARE(headerSpy.count(), 2);
    }

    // Entries 0..6 refilter the list, 7 opens the settings menu, 8 the charts.
    void drawerEntryDestination_data()
    {
        using D = DrawerWidgetController::Destination;
        QTest::addColumn<int>("index");
        QTest::addColumn<D>("destination");
        QTest::newRow("all documents") << 0 << D::ReportList;
        // Index 6 is the last one that only refilters; the next index already leads elsewhere.
        QTest::newRow("cancelled, last filter") << 6 << D::ReportList;
        QTest::newRow("menu") << 7 << D::SettingsMenu;
        QTest::newRow("analysis") << 8 << D::Analysis;
    }
    void drawerEntryDestination()
    {
        QFETCH(int, index);
        QFETCH(DrawerWidgetController::Destination, destination);
        QCOMPARE(DrawerWidgetController::destinationOf(index), destination);
    }

    void registryOrderPlacesTheInboxControllers()
    {
        const QStringList names = ControllerRegistry::instance().registeredNames();
        const qsizetype inside = names.indexOf(QStringLiteral("InsideDocumentPageController"));
        // Needed before the two comparisons: a missing name gives -1, and inside + 1 would then be
        // 0, which is a valid position.
        QVERIFY(inside >= 0);
        QCOMPARE(names.indexOf(QStringLiteral("DrawerWidgetController")), inside + 1);
        QCOMPARE(names.indexOf(QStringLiteral("DocumentController")), inside + 2);
    }

    void imageListAlternatesTheTwoAddresses_data()
    {
        QTest::addColumn<QStringList>("setting");
        QTest::addColumn<QString>("even");
        QTest::addColumn<QString>("odd");
        const QString a = QStringLiteral("http://example.test/a.png");
        const QString b = QStringLiteral("http://example.test/b.png");
        QTest::newRow("two") << QStringList{a, b} << a << b;
        // A single address serves both even and odd positions.
        QTest::newRow("one") << QStringList{a} << a << a;
        // Only the first two addresses are used; "x" must not appear in the list.
        QTest::newRow("three") << QStringList{a, b, QStringLiteral("x")} << a << b;
    }
    void imageListAlternatesTheTwoAddresses()
    {
        QFETCH(QStringList, setting);
        QFETCH(QString, even);
        QFETCH(QString, odd);
        AppSettings::instance().setOverride(AppSettings::Key::SamplePictureUrls, setting);
        const QList<MyImage> images = ImageList::imageList();
        // Cleared before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the override would then still hold in later tests.
        AppSettings::instance().clearOverrides();
        QCOMPARE(images.size(), 26);
        // The list alternates from position 0: 0, 2, 4 take the first address and 1, 3, 5 the
        // second.
        for (int i = 0; i < images.size(); ++i)
            QCOMPARE(images.at(i).path, i % 2 == 0 ? even : odd);
    }

    void imageListDefaultsToTheBundledSamples()
    {
        const QList<MyImage> images = ImageList::imageList();
        QCOMPARE(images.size(), 26);
        // Only the end of the path is compared, so the test does not depend on where the samples
        // are placed.
        QVERIFY(images.at(0).path.endsWith(QStringLiteral("/static/sample-1.jpg")));
        QVERIFY(images.at(1).path.endsWith(QStringLiteral("/static/sample-2.jpg")));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestAllMesaj)
#include "tst_allmesaj.moc"
