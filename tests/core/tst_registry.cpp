/*
 * Checks that ControllerRegistry builds a controller on its first lookup and not when it is
 * registered. The registry is one shared instance, so init() empties it before each test.
 */
#include "core/registry/ControllerRegistry.h"

#include <QTest>

namespace {
// Counts AlphaController constructions, which shows when and how often the registry builds one.
int g_built = 0;
class AlphaController : public Controller
{
public:
    AlphaController() { ++g_built; }
};
class BetaController : public Controller
{
};
class Unregistered : public Controller
{
};
} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function.
    void init()
    {
        ControllerRegistry::instance().reset();
        g_built = 0;
    }

    void lookupBuildsOnceAndYieldsSameObject()
    {
        auto &r = ControllerRegistry::instance();
        r.put<AlphaController>("AlphaController");
        QCOMPARE(g_built, 0);
        // builtOrNull only looks and must not build anything.
        QVERIFY(!r.builtOrNull<AlphaController>());
        AlphaController &a = r.find<AlphaController>();
        AlphaController &b = Get::find<AlphaController>();
        QCOMPARE(&a, &b);
        QCOMPARE(g_built, 1);
    }

    void keepsRegistrationOrderAndOneEntryPerType()
    {
        auto &r = ControllerRegistry::instance();
        r.put<BetaController>("BetaController");
        r.put<AlphaController>("AlphaController");
        // Registering a type again keeps its first position: Beta, Alpha, Beta gives Beta, Alpha.
        r.put<BetaController>("BetaController");
        QCOMPARE(r.registeredNames(), (QStringList{QStringLiteral("BetaController"), QStringLiteral("AlphaController")}));
        QVERIFY(r.builtNames().isEmpty());
        r.find<AlphaController>();
        QCOMPARE(r.builtNames(), QStringList{QStringLiteral("AlphaController")});
    }

    void unknownTypeFailsNamingTheType()
    {
        try {
            ControllerRegistry::instance().find<Unregistered>();
            // Reached only if find() returns without throwing.
            QFAIL("lookup of an unregistered type must fail");
        } catch (const std::logic_error &e) {
            QVERIFY(QByteArray(e.what()).contains("Unregistered"));
        }
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
