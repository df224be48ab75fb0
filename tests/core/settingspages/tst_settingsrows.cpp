/*
 * Pins the sample rows that the settings-page list providers hand out, down to exact text and
 * order. The tests ask a static provider for its list and compare it with values written out here,
 * while the passwords are followed through SampleSecrets back to AppSettings. AppSettings is one
 * shared instance, so the test that overrides its keys clears them again at its end.
 */
#include "core/settings/AppSettings.h"
#include "core/settingspages/SampleSecrets.h"
#include "core/settingspages/corrective/SectionList.h"
#include "core/settingspages/permission/PermissionDaoList.h"
#include "core/settingspages/undersection/SectionList.h"
#include "core/settingspages/worker/WorkerList.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QTest>

#include <type_traits>

using namespace Qt::StringLiterals;

// The two row records named Section are different types.
static_assert(!std::is_same_v<UnderSection::Section, Corrective::Section>);

class TestSettingsRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void underSections_elevenRowsUnderOneUpperSection()
    {
        const QList<UnderSection::Section> rows = UnderSection::SectionList::list();
        QCOMPARE(rows.size(), 11);
        for (const auto &row : rows) {
            QCOMPARE(row.number, 1);
            QCOMPARE(row.upperSection, u"TX və TŞ"_s);
        }
        QCOMPARE(rows.at(0).name, u"Emalatxana"_s);
        QCOMPARE(rows.at(1).name, u"title"_s);
        // Index 2 is left out of this loop because its name is the long text checked next.
        for (int i = 3; i < 11; ++i)
            QCOMPARE(rows.at(i).name, u"title"_s);

        const QString longName = rows.at(2).name;
        // The counts below fit this length: 31 words of 10 characters and 22 of 7 make 464, which
        // leaves 24 of the 488 for everything else, spaces included.
        QCOMPARE(longName.size(), 488);
        QVERIFY(longName.startsWith(u"Keyfiyyətə NəzarətKeyfiyyətə NəzarətKeyfiyyətə Keyfiyyətə"_s));
        QVERIFY(longName.endsWith(u"NəzarətKeyfiyyətə Nəzarət"_s));
        QCOMPARE(longName.count(u"Keyfiyyətə"_s), 31);
        QCOMPARE(longName.count(u"Nəzarət"_s), 22);
    }

    // Each block changes its own result, by edit, removal or clearing, then asks the provider
    // again and expects the original rows, so a caller's change must not reach later callers.
    void providers_returnAFreshListOnEveryCall()
    {
        auto under = UnderSection::SectionList::list();
        under[0].name = u"changed"_s;
        QCOMPARE(UnderSection::SectionList::list().at(0).name, u"Emalatxana"_s);

        auto corrective = Corrective::SectionList::list();
        corrective.removeFirst();
        QCOMPARE(Corrective::SectionList::list().size(), 2);

        auto workers = WorkerList::getList();
        workers.clear();
        QCOMPARE(WorkerList::getList().size(), 60);

        auto perms = PermissionDaoList::list();
        perms[1].status = u"Admin"_s;
        QCOMPARE(PermissionDaoList::list().at(1).status, u"Istifadeci"_s);
    }

    void correctiveActions_twoRowsNumberedOne()
    {
        const auto rows = Corrective::SectionList::list();
        // Both rows carry the number 1, so the number does not identify a row. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(rows, (QList<Corrective::Section>{{1, u"Düzəltmə"_s}, {1, u"Düzəldici tədbir"_s}}));
    }

    void workers_sixtyGeneratedRowsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("first") << 0 << u"0"_s;
        QTest::newRow("tenth") << 9 << u"9"_s;
        QTest::newRow("two digits") << 10 << u"10"_s;
        QTest::newRow("last") << 59 << u"59"_s;
    }
    void workers_sixtyGeneratedRowsInOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, suffix);
        const QList<Worker> rows = WorkerList::getList();
        QCOMPARE(rows.size(), 60);
        // The suffix is the row's index without padding: index 10 gives "name 10", "vezife 10" and
        // so on. The initialiser is positional, so it also depends on the field order of Worker.
        const Worker expected{u"name "_s + suffix, u"vezife "_s + suffix, u"phone "_s + suffix,
                              u"mail "_s + suffix, u"struktur "_s + suffix};
        QCOMPARE(rows.at(index), expected);
    }

    void permissions_threeRowsSharingTheSamplePassword()
    {
        const QList<PermissionDAO> rows = PermissionDaoList::list();
        QCOMPARE(rows.size(), 3);
        const QStringList names{u"Rovan Dalbeyov"_s, u"Rovan Dalbeyov1"_s, u"Rovan Dalbeyov2"_s};
        const QStringList statuses{u"Admin"_s, u"Istifadeci"_s, u"Istifadeci"_s};
        const QStringList visions{u"Butun mesajlari gorme"_s, u"Yalniz oz bolmesin mesajini gorme"_s,
                                  u"Hec biri"_s};
        static const QRegularExpression eightSmallLetters(u"^[a-z]{8}$"_s);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.at(i).fullName, names.at(i));
            QCOMPARE(rows.at(i).position, u"Temir isleri uzure koordinator"_s);
            QCOMPARE(rows.at(i).username, u"zoverav"_s);
            QCOMPARE(rows.at(i).status, statuses.at(i));
            QCOMPARE(rows.at(i).vision, visions.at(i));
            QVERIFY(eightSmallLetters.match(rows.at(i).password).hasMatch());
            // With row 0 as the yardstick, the shared password is checked without being written
            // here.
            QCOMPARE(rows.at(i).password, rows.at(0).password);
        }
    }

    void samplePasswords_comeFromTheSettings()
    {
        TestEnv env;
        auto &settings = AppSettings::instance();
        QCOMPARE(SampleSecrets::permissionPassword(),
                 settings.defaultValue(AppSettings::Key::SamplePermissionPassword).toString());
        // Two different values, so that reading one key in place of the other would show.
        settings.setOverride(AppSettings::Key::SamplePermissionPassword, u"abcdefgh"_s);
        settings.setOverride(AppSettings::Key::SampleProfilePassword, u"hgfedcba"_s);
        QCOMPARE(PermissionDaoList::list().at(2).password, u"abcdefgh"_s);
        QCOMPARE(SampleSecrets::profilePassword(), u"hgfedcba"_s);
        settings.clearOverrides();
    }

    void maskedCell_isBulletsOnly()
    {
        const QString cell = SampleSecrets::maskedCell();
        // Checked first because the comparison below would also hold for an empty cell: it builds
        // a string of the same length from bullets alone.
        QVERIFY(!cell.isEmpty());
        QCOMPARE(cell, QString(cell.size(), QChar(0x2022)));
        QVERIFY(!cell.contains(SampleSecrets::permissionPassword()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRows)
#include "tst_settingsrows.moc"
