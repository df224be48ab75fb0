/*
 * Checks the controller behind a new report draft: its choice lists, the pool of persons, the
 * chosen persons, the pictures, and saving and restoring the whole draft. Choosing a person moves
 * a record from the pool to the chosen list, and deleting moves it back; the filtered list is what
 * a search offers from the pool. Several persons share a name, so many tests compare the records
 * themselves and not their names. Most tests build their own controller and count its update
 * signals, since a screen redraws on them.
 */
#include "core/log/Console.h"
#include "core/newreport/NewDiscrepancyController.h"
#include "core/registry/ControllerRegistry.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Drops the identity of the records and keeps only their names, so two different persons with the
// same name look equal in the result.
QStringList names(const QList<UserRef> &users)
{
    QStringList out;
    for (const UserRef &u : users)
        out << u->name;
    return out;
}

// The records of `users` with that name, in order.
QList<UserRef> named(const QList<UserRef> &users, const QString &name)
{
    // Collects the same handles that the list holds, not copies of the persons, so a result can be
    // passed to addUser or compared with ==.
    QList<UserRef> out;
    for (const UserRef &u : users)
        if (u->name == name)
            out << u;
    return out;
}
} // namespace

// Runs the draft tests in an environment that, as a member, exists before the first test and lasts
// until the test object is destroyed. The registry is renewed before each test; apart from the
// registry test, every test builds a local controller that starts with the full pool.
class TestNewDiscrepancyController : public QObject
{
    Q_OBJECT
    TestEnv env;

private Q_SLOTS:
    void init() { TestEnv::freshRegistry(); }

    void registryBuildsOneDraftForTheRun()
    {
        auto &a = Get::find<NewDiscrepancyController>();
        // Set through the first reference and read through the second, so a registry that built a
        // new draft on each call would fail here.
        a.setArea(QStringLiteral("2 ULTRASON"));
        auto &b = Get::find<NewDiscrepancyController>();
        QCOMPARE(&a, &b);
        QCOMPARE(b.areaValue(), QStringLiteral("2 ULTRASON"));
    }

    void snapshotRestoreAndClear()
    {
        NewDiscrepancyController c;
        const QString firstKey = c.draftKey();
        QVERIFY(!firstKey.isEmpty());
        // create() gives this draft a key of its own, which the controller must take over on
        // restore.
        ReportDraft saved = ReportDraft::create();
        saved.initiator = NewDiscrepancyController::initiator();
        // A draft stores persons as names only. The doubled name asks for two separate records,
        // and the last name matches nobody in the pool.
        saved.persons
            = { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov"), QStringLiteral("Nobody Here") };
        saved.raised = QStringLiteral("Podratçı");
        saved.section = QStringLiteral("KEYFIYYƏT");
        // Choosing KEYFIYYƏT through setSection offers "RENTGEN/RENTGEN" instead, so restore has
        // to bring back the first area list for this value to be among the offered ones.
        saved.area = QStringLiteral("RENTGEN"); // only in the first area list
        saved.finding = QStringLiteral("MÜŞAHİDƏ");
        saved.root = QStringLiteral("Bəli");
        saved.photoPaths = { QStringLiteral("/x/a.png") };
        QSignalSpy updates(&c, &Controller::update);
        c.restore(saved);
        // The whole draft is restored with one redraw, not one for each field.
        QCOMPARE(updates.count(), 1);
        QCOMPARE(c.draftKey(), saved.idempotencyKey);
        QCOMPARE(names(c.selectedUsers()),
            (QStringList { QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov") }));
        QVERIFY(c.selectedUsers().at(0) != c.selectedUsers().at(1)); // two records, not one twice
        // Two of the 31 persons have moved to the chosen list, and the unknown name has taken
        // nobody: 31 - 2 = 29.
        QCOMPARE(c.allUsers().size(), 29);
        QCOMPARE(c.areaList(), NewDiscrepancyController::initialAreaList());
        QCOMPARE(c.areaValue(), QStringLiteral("RENTGEN"));
        QCOMPARE(c.images().size(), 1);
        // Apart from the unmatched name, the snapshot must equal what was restored, including the
        // key.
        ReportDraft expected = saved;
        expected.persons.removeLast(); // a person no longer offered is not invented
        QCOMPARE(c.snapshot(QString(), QString(), QString()), expected);

        // Restoring again does not choose anybody twice.
        c.restore(saved);
        // Restoring starts from a full pool. If it added to the present choice, there would be 4
        // chosen and 27 left.
        QCOMPARE(c.selectedUsers().size(), 2);
        QCOMPARE(c.allUsers().size(), 29);

        c.clearDraft();
        // Clearing starts a new report, so its key must differ both from the restored one and from
        // the one the controller began with.
        QVERIFY(c.draftKey() != saved.idempotencyKey && c.draftKey() != firstKey);
        QVERIFY(c.selectedUsers().isEmpty());
        QCOMPARE(c.allUsers().size(), 31);
        QVERIFY(c.images().isEmpty());
        QCOMPARE(c.sectionValue(), QStringLiteral("KEYFIYYƏT"));
        QCOMPARE(c.areaValue(), QStringLiteral("1 ULTRASON"));
        // The default section, area and other choices do not count as input from the user.
        QVERIFY(!c.snapshot(QString(), QString(), QString()).hasUserInput());
    }

    void initialDraft()
    {
        NewDiscrepancyController c;
        QVERIFY(c.selectedUsers().isEmpty());
        QVERIFY(c.filteredUsers().isEmpty());
        QVERIFY(c.images().isEmpty());
        QCOMPARE(c.allUsers().size(), 31);
        const QStringList pool = names(c.allUsers());
        QCOMPARE(pool.mid(0, 4),
            (QStringList { QStringLiteral("Rovan Dalbeyov"), QStringLiteral("Tagir Mesdanov"),
                QStringLiteral("Semir Torqalov"), QStringLiteral("Orkan Tesmirov") }));
        QCOMPARE(pool.last(), QStringLiteral("Zoverav rerireraz"));
        // The counts account for the whole pool: 16 + 4 + 4 + 4 = 28, plus one record each for the
        // first three names, gives 31.
        QCOMPARE(pool.count(QStringLiteral("Aqil Vemsurov")), 16);
        QCOMPARE(pool.count(QStringLiteral("Orkan Tesmirov")), 4);
        QCOMPARE(pool.count(QStringLiteral("Nidar Kelbinov")), 4);
        QCOMPARE(pool.count(QStringLiteral("Zoverav rerireraz")), 4);
        // Same-named persons are separate records.
        const QList<UserRef> aqils = named(c.allUsers(), QStringLiteral("Aqil Vemsurov"));
        // Compares the handles, not the names; equal handles would mean that one person was listed
        // twice.
        QVERIFY(aqils[0] != aqils[1]);

        QCOMPARE(c.findingTypes(),
            (QStringList { QStringLiteral("UYĞUNSUZLUQ"), QStringLiteral("POTENSİYAL UYĞ./ RİSK"),
                QStringLiteral("MÜŞAHİDƏ"), QStringLiteral("ÇOX ƏHƏMİYYƏTLİ"), QStringLiteral("AZ ƏHƏMİYYƏTLİ") }));
        QCOMPARE(c.findingValue(), QStringLiteral("UYĞUNSUZLUQ"));
        QCOMPARE(c.rootOptions(), (QStringList { QStringLiteral("Bəli"), QStringLiteral("Xeyir") }));
        QCOMPARE(c.rootValue(), QStringLiteral("Xeyir"));
        QCOMPARE(c.raisedValue(), QStringLiteral("Daxili şöbə"));
        QCOMPARE(c.raisedList(),
            (QStringList { QStringLiteral("Daxili şöbə"), QStringLiteral("Subpodratçı"), QStringLiteral("Podratçı"),
                QStringLiteral("Tədarükçü") }));
        QCOMPARE(c.sectionValue(), QStringLiteral("KEYFIYYƏT"));
        QCOMPARE(c.sectionList(),
            (QStringList { QStringLiteral("KEYFIYYƏT"), QStringLiteral("SİPRAL"), QStringLiteral("PORTAL"),
                QStringLiteral("KAPLAMA/\nQUMALAMA") }));
        QCOMPARE(c.areaValue(), QStringLiteral("1 ULTRASON"));
        // The first list has as many areas as the one setSection gives for KEYFIYYƏT, but its last
        // entry is "RENTGEN" and not "RENTGEN/RENTGEN".
        QCOMPARE(c.areaList().size(), 7);
        QCOMPARE(c.areaList().last(), QStringLiteral("RENTGEN"));
    }

    void setSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("areas");
        QTest::addColumn<QString>("area");
        QTest::newRow("SİPRAL") << QStringLiteral("SİPRAL")
                                << QStringList { QStringLiteral("1s"), QStringLiteral("2s"), QStringLiteral("3s"),
                                       QStringLiteral("4s") }
                                << QStringLiteral("1s");
        QTest::newRow("PORTAL") << QStringLiteral("PORTAL")
                                << QStringList { QStringLiteral("1p"), QStringLiteral("2p"), QStringLiteral("3p"),
                                       QStringLiteral("4p") }
                                << QStringLiteral("1p");
        // The line break is part of the section's text and is needed for the match; the last row
        // shows what happens without it.
        QTest::newRow("KAPLAMA with line break")
            << QStringLiteral("KAPLAMA/\nQUMALAMA")
            << QStringList { QStringLiteral("1k"), QStringLiteral("2k"), QStringLiteral("3k"), QStringLiteral("4k") }
            << QStringLiteral("1k");
        QTest::newRow("KEYFIYYƏT ends with RENTGEN/RENTGEN")
            << QStringLiteral("KEYFIYYƏT")
            << QStringList { QStringLiteral("1 ULTRASON"), QStringLiteral("2 ULTRASON"), QStringLiteral("3 ULTRASON"),
                   QStringLiteral("1 İLK GÖZ"), QStringLiteral("2 İLK GÖZ"), QStringLiteral("3 İLK GÖZ"),
                   QStringLiteral("RENTGEN/RENTGEN") }
            << QStringLiteral("1 ULTRASON");
        // Nothing is selected automatically when there are no areas, so the "4p" set before the
        // call stays.
        QTest::newRow("unknown section: no areas, area kept")
            << QStringLiteral("KAPLAMA/QUMALAMA") << QStringList {} << QStringLiteral("4p");
    }

    void setSection()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, areas);
        QFETCH(QString, area);
        NewDiscrepancyController c;
        // Starts from PORTAL with its last area, so the PORTAL row shows that choosing the same
        // section again still resets the area from "4p" to "1p".
        c.setSection(QStringLiteral("PORTAL"));
        c.setArea(QStringLiteral("4p"));
        QSignalSpy updates(&c, &Controller::update);
        c.setSection(section);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(c.sectionValue(), section);
        QCOMPARE(c.areaList(), areas);
        QCOMPARE(c.areaValue(), area);
    }

    void settersTakeTheTextAndRedraw()
    {
        NewDiscrepancyController c;
        QSignalSpy updates(&c, &Controller::update);
        c.setRaised(QStringLiteral("Tədarükçü"));
        c.setArea(QStringLiteral("3 İLK GÖZ"));
        c.onClickRadioButtonFinding(QStringLiteral("MÜŞAHİDƏ"));
        c.onClickRadioButtonRoot(QStringLiteral("Bəli"));
        // Four calls, four signals: each setter announces its own change.
        QCOMPARE(updates.count(), 4);
        QCOMPARE(c.raisedValue(), QStringLiteral("Tədarükçü"));
        QCOMPARE(c.areaValue(), QStringLiteral("3 İLK GÖZ"));
        QCOMPARE(c.findingValue(), QStringLiteral("MÜŞAHİDƏ"));
        QCOMPARE(c.rootValue(), QStringLiteral("Bəli"));
    }

    void runFilter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("matches");
        QTest::newRow("empty: whole pool") << QString() << 31;
        QTest::newRow("small letters") << QStringLiteral("aqil") << 16;
        QTest::newRow("capitals") << QStringLiteral("AQIL") << 16;
        // Matches only Mesdanov, from its second letter on, so the search neither is tied to the
        // start of a word nor minds the case.
        QTest::newRow("mixed, inside the name") << QStringLiteral("eSDaN") << 1;
        // The space is searched for like any other character: "v r" is found where "Zoverav" meets
        // "rerireraz".
        QTest::newRow("space counts") << QStringLiteral("v r") << 4;
        QTest::newRow("nobody") << QStringLiteral("xyz") << 0;
    }

    void runFilter()
    {
        QFETCH(QString, keyword);
        QFETCH(int, matches);
        NewDiscrepancyController c;
        QSignalSpy updates(&c, &Controller::update);
        c.runFilter(keyword);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(c.filteredUsers().size(), matches);
        // Pool order is kept: the offered records are a subsequence of the pool.
        qsizetype pos = -1;
        for (const UserRef &u : c.filteredUsers()) {
            // Positions must rise strictly, which rules out repeats and reordering. A record that
            // is not in the pool gives -1 and fails too, because pos starts at -1.
            const qsizetype at = c.allUsers().indexOf(u);
            QVERIFY(at > pos);
            pos = at;
        }
        if (keyword.isEmpty())
            QCOMPARE(c.filteredUsers(), c.allUsers());
    }

    void addUser_movesOnlyThatRecord()
    {
        NewDiscrepancyController c;
        ConsoleCapture console;
        c.runFilter(QStringLiteral("aqil"));
        // Takes the third of 16 persons with the same name: a removal that went by name would take
        // the first one instead.
        const UserRef third = c.filteredUsers().at(2);
        QSignalSpy updates(&c, &Controller::update);
        c.addUser(third);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(c.selectedUsers(), QList<UserRef> { third });
        QVERIFY(!c.allUsers().contains(third));
        QVERIFY(!c.filteredUsers().contains(third));
        QCOMPARE(named(c.allUsers(), QStringLiteral("Aqil Vemsurov")).size(), 15);
        // The offered list shrinks from 16 to 15 at once, without another search.
        QCOMPARE(c.filteredUsers().size(), 15);
        // Cleared search: the chosen person is no longer offered.
        c.runFilter();
        // The empty search offers the whole pool, which now holds 31 - 1 = 30 records.
        QCOMPARE(c.filteredUsers().size(), 30);
        QVERIFY(!c.filteredUsers().contains(third));

        const UserRef rovan = c.allUsers().first();
        c.addUser(rovan);
        // Each addUser writes the names of everybody chosen so far: one line after the first call
        // and two after the second, three in all.
        QCOMPARE(console.lines,
            (QStringList {
                QStringLiteral("Aqil Vemsurov"), QStringLiteral("Aqil Vemsurov"), QStringLiteral("Rovan Dalbeyov") }));
    }

    void addUser_sameRecordTwiceChosenOnce()
    {
        NewDiscrepancyController c;
        const UserRef p = c.allUsers().at(5);
        c.addUser(p);
        // The second call must change nothing; otherwise the person would be chosen twice or the
        // pool would lose another record.
        c.addUser(p);
        QCOMPARE(c.selectedUsers().size(), 1);
        QCOMPARE(c.allUsers().size(), 30);
        c.deleteUser(p);
        // Deleting a person who is no longer chosen must not put a second copy into the pool.
        c.deleteUser(p);
        QCOMPARE(c.allUsers().size(), 31);
        QCOMPARE(c.allUsers().count(p), 1);
    }

    void deleteUser_returnsRecordToEndOfPool()
    {
        NewDiscrepancyController c;
        const QList<UserRef> aqils = named(c.allUsers(), QStringLiteral("Aqil Vemsurov"));
        c.addUser(aqils[0]);
        c.addUser(aqils[1]);
        // The search text does not match the person deleted below, so the offered list can be
        // checked for staying as it was.
        c.runFilter(QStringLiteral("rovan"));
        const QList<UserRef> offered = c.filteredUsers();
        ConsoleCapture console;
        QSignalSpy updates(&c, &Controller::update);
        c.deleteUser(aqils[0]);
        QCOMPARE(updates.count(), 1);
        QCOMPARE(c.selectedUsers(), QList<UserRef> { aqils[1] });
        QCOMPARE(c.allUsers().size(), 30);
        // The record goes to the end of the pool and not back to its old place, so the pool order
        // depends on earlier choices.
        QCOMPARE(c.allUsers().last(), aqils[0]);
        QCOMPARE(c.filteredUsers(), offered); // rebuilt only by the next runFilter
        // After a removal the names of those still chosen are written, here only the second of the
        // two.
        QCOMPARE(console.lines, QStringList { QStringLiteral("Aqil Vemsurov") });
        c.runFilter();
        QCOMPARE(c.filteredUsers().last(), aqils[0]);
        // Removing the last chosen person writes no line.
        console.lines.clear();
        c.deleteUser(aqils[1]);
        QVERIFY(console.lines.isEmpty());
        QVERIFY(c.selectedUsers().isEmpty());
    }

    void allPersonsChosenEmptiesThePool()
    {
        NewDiscrepancyController c;
        ConsoleCapture console;
        // A copy is needed, because addUser takes records out of the pool while the loop runs.
        const QList<UserRef> everyone = c.allUsers();
        for (const UserRef &u : everyone)
            c.addUser(u);
        QCOMPARE(c.selectedUsers(), everyone);
        QVERIFY(c.allUsers().isEmpty());
        c.runFilter();
        QVERIFY(c.filteredUsers().isEmpty());
        // The n-th call writes n names, so the total is 1 + 2 + ... + 31 = 496 lines.
        QCOMPARE(console.lines.size(), 31 * 32 / 2);
    }

    void uploadImage_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("/tmp/a.jpg");
        // An empty pick adds nothing and leaves the earlier picture in place.
        QTest::newRow("cancelled") << QStringList {} << QStringList { a };
        QTest::newRow("one file") << QStringList { QStringLiteral("/p/b.png") }
                                  << QStringList { a, QStringLiteral("/p/b.png") };
        QTest::newRow("several marked files, in order") << QStringList { QStringLiteral("/p/c.jpeg"),
            QStringLiteral("/p/d.jpg") } << QStringList { a, QStringLiteral("/p/c.jpeg"), QStringLiteral("/p/d.jpg") };
        // An empty path is kept as an entry of its own, so the list still grows by one.
        QTest::newRow("platform gave no path") << QStringList { QString() } << QStringList { a, QString() };
    }

    void uploadImage()
    {
        QFETCH(QStringList, picked);
        QFETCH(QStringList, expected);
        NewDiscrepancyController c;
        // One picture is present beforehand, which shows that later picks are appended and do not
        // replace the list.
        c.uploadImage({ QStringLiteral("/tmp/a.jpg") });
        QSignalSpy updates(&c, &Controller::update);
        c.uploadImage(picked);
        QCOMPARE(updates.count(), 1); // a cancelled picker still redraws
        QStringList paths;
        for (const MyImage &i : c.images())
            paths << i.path;
        QCOMPARE(paths, expected);
    }

    void deleteImage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first of three") << 0 << QStringList { QStringLiteral("b"), QStringLiteral("c") };
        QTest::newRow("second of three") << 1 << QStringList { QStringLiteral("a"), QStringLiteral("c") };
        QTest::newRow("last of three") << 2 << QStringList { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("past the end: nothing removed")
            << 3 << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
        // A negative index is not counted from the end; like one past the end, it removes nothing.
        QTest::newRow("negative: nothing removed")
            << -1 << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    }

    void deleteImage()
    {
        QFETCH(int, index);
        QFETCH(QStringList, left);
        NewDiscrepancyController c;
        c.uploadImage({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        QSignalSpy updates(&c, &Controller::update);
        c.deleteImage(index);
        // The signal is sent once in every row, also when the index is out of range and the list
        // stays the same.
        QCOMPARE(updates.count(), 1);
        QStringList paths;
        for (const MyImage &i : c.images())
            paths << i.path;
        QCOMPARE(paths, left);
    }
};

QTEST_GUILESS_MAIN(TestNewDiscrepancyController)
#include "tst_newdiscrepancycontroller.moc"
