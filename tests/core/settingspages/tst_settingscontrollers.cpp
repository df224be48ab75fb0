/*
 * Checks how the settings page controllers are registered, what they offer at first and what their
 * setters change. A controller is built by its first Get::find and later lookups return the same
 * object, so a choice made through one reference is seen through the next. The registry is renewed
 * before each test, which keeps choices from carrying over. References must therefore be fetched
 * anew in each test and not kept.
 */
#include "core/registry/ControllerRegistry.h"
#include "core/settingspages/permission/PermisiionController.h"
#include "core/settingspages/undersection/UnderSectionController.h"
#include "core/settingspages/worker/WorkerController.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSettingsControllers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function. Without it the choices stored by the setter test could reach
    // a test that expects the initial ones.
    void init() { TestEnv::freshRegistry(); }

    void registeredInTheirFixedOrder()
    {
        const QStringList names = ControllerRegistry::instance().registeredNames();
        const qsizetype w = names.indexOf(u"WorkerController"_s);
        const qsizetype p = names.indexOf(u"PermisiionController"_s);
        const qsizetype u = names.indexOf(u"UnderSectionController"_s);
        // indexOf gives -1 for a missing name. This has to be checked first, or a missing worker
        // controller would make the next comparison expect position 0.
        QVERIFY(w >= 0);
        QCOMPARE(p, w + 1);
        QCOMPARE(u, w + 2);
        // The registry order is fixed: the worker controller is the sixth.
        QCOMPARE(w, 5);
        // Nothing is built until a page looks it up.
        QVERIFY(!ControllerRegistry::instance().builtOrNull<WorkerController>());
    }

    void initialChoices()
    {
        // This first lookup builds the controller, so what follows are the values it starts with.
        const auto &under = Get::find<UnderSectionController>();
        QCOMPARE(under.upperSection(), u"TX ve TŞ"_s);
        // The lists are compared in order. The extra parentheses keep the macro from taking the
        // commas inside the braces as separate arguments.
        QCOMPARE(under.upperSectionList(), (QStringList{u"TX ve TŞ"_s, u"Rovan Dalbeyov"_s, u"Exam1"_s, u"Exam2"_s,
                                                        u"Exam3"_s, u"Exam4"_s, u"Exam5"_s}));

        const auto &worker = Get::find<WorkerController>();
        QCOMPARE(worker.position(), u"İnspector"_s);
        QCOMPARE(worker.positionList(), (QStringList{u"İnspector"_s, u"Mühəndis"_s, u"Exam1"_s, u"Exam2"_s,
                                                     u"Exam3"_s, u"Exam4"_s, u"Exam5"_s}));
        QCOMPARE(worker.section(), u"Keyfiyyet"_s);
        QCOMPARE(worker.sectionList(),
                 (QStringList{u"Keyfiyyet"_s, u"asdsdsdsads"_s, u"Exasdasdsdsdsm1"_s, u"Exasdsfdyiuiuyhjhm2"_s,
                              u"Exam3"_s, u"Exam4"_s, u"Exam5"_s}));

        const auto &perm = Get::find<PermisiionController>();
        // The initial choice need not be the first entry: here it is the second, and vision below
        // starts with the last of its three.
        QCOMPARE(perm.user(), u"Rovan Dalbeyov"_s);
        QCOMPARE(perm.userList(), (QStringList{u"Semir Torqalov"_s, u"Rovan Dalbeyov"_s, u"Exam1"_s, u"Exam2"_s,
                                               u"Exam3"_s, u"Exam4"_s, u"Exam5"_s}));
        QCOMPARE(perm.status(), u"Admin"_s);
        QCOMPARE(perm.statusList(), (QStringList{u"Admin"_s, u"Istifadeci"_s}));
        QCOMPARE(perm.vision(), u"Hec biri"_s);
        QCOMPARE(perm.visionList(), (QStringList{u"Butun Uygunsuzluqlar"_s, u"Yalniz bolme"_s, u"Hec biri"_s}));
    }

    // Each setter stores its own choice only, calls update once, and the
    // choice is what the next lookup of the controller sees.
    void settersStoreOneChoiceAndCallUpdate()
    {
        auto &worker = Get::find<WorkerController>();
        QSignalSpy workerSpy(&worker, &Controller::update);
        // The setter names do not match the getters: setBolme changes section(), and setApplies
        // changes position(). The position is checked after the first call to show that it was
        // left alone.
        worker.setBolme(u"Exasdsfdyiuiuyhjhm2"_s);
        QCOMPARE(workerSpy.size(), 1);
        QCOMPARE(worker.section(), u"Exasdsfdyiuiuyhjhm2"_s);
        QCOMPARE(worker.position(), u"İnspector"_s);
        worker.setApplies(u"Mühəndis"_s);
        QCOMPARE(workerSpy.size(), 2);
        // A fresh lookup instead of the reference above shows that the choice is kept in the
        // registered controller, where another page would find it.
        QCOMPARE(Get::find<WorkerController>().position(), u"Mühəndis"_s);
        QCOMPARE(Get::find<WorkerController>().section(), u"Exasdsfdyiuiuyhjhm2"_s);

        auto &perm = Get::find<PermisiionController>();
        QSignalSpy permSpy(&perm, &Controller::update);
        perm.setStatus(u"Istifadeci"_s);
        perm.setVision(u"Yalniz bolme"_s);
        perm.setUser(u"Exam3"_s);
        // Three setters give three signals, one for each call, with no extra update and none
        // merged.
        QCOMPARE(permSpy.size(), 3);
        QCOMPARE(perm.status(), u"Istifadeci"_s);
        QCOMPARE(perm.vision(), u"Yalniz bolme"_s);
        QCOMPARE(perm.user(), u"Exam3"_s);

        auto &under = Get::find<UnderSectionController>();
        QSignalSpy underSpy(&under, &Controller::update);
        // In this controller setUser changes upperSection(), unlike the permission controller,
        // where the same name changes user(). The value is one of the entries in
        // upperSectionList().
        under.setUser(u"Rovan Dalbeyov"_s);
        QCOMPARE(underSpy.size(), 1);
        QCOMPARE(Get::find<UnderSectionController>().upperSection(), u"Rovan Dalbeyov"_s);
    }

private:
    // Lives as long as the test object, so the environment is there before the first init() and
    // stays until the last test has ended.
    TestEnv m_env;
};

QTEST_GUILESS_MAIN(TestSettingsControllers)
#include "tst_settingscontrollers.moc"
