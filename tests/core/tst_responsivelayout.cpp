/*
 * Checks how a window's width and height map to a size class. A data-driven test feeds choose()
 * with values on both sides of each width threshold, and a second test asks the separate
 * predicates about sizes where they overlap or exclude one another.
 */
#include "core/response/ResponsiveLayout.h"

#include <QTest>

using namespace ResponsiveLayout;
// A data column holds its values by meta type, which is how addColumn and QFETCH carry SizeClass.
Q_DECLARE_METATYPE(ResponsiveLayout::SizeClass)

class TestResponsiveLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooserBounds_data()
    {
        QTest::addColumn<qreal>("w");
        QTest::addColumn<qreal>("h");
        QTest::addColumn<SizeClass>("expected");
        QTest::newRow("234.9 tiny") << 234.9 << 800.0 << SizeClass::Tiny;
        QTest::newRow("235 phone") << 235.0 << 800.0 << SizeClass::Phone;
        QTest::newRow("549.9 phone") << 549.9 << 800.0 << SizeClass::Phone;
        QTest::newRow("550 small tablet") << 550.0 << 800.0 << SizeClass::SmallTablet;
        QTest::newRow("799.9 small tablet") << 799.9 << 800.0 << SizeClass::SmallTablet;
        QTest::newRow("800 large tablet") << 800.0 << 800.0 << SizeClass::LargeTablet;
        QTest::newRow("1099.9 large tablet") << 1099.9 << 800.0 << SizeClass::LargeTablet;
        QTest::newRow("1100 computer") << 1100.0 << 800.0 << SizeClass::Computer;
        // Height overrides width: 1200 wide alone would be Computer, yet a height of 299 makes it
        // Tiny. The next row shows that 300 is already high enough.
        QTest::newRow("low window is tiny") << 1200.0 << 299.0 << SizeClass::Tiny;
        QTest::newRow("300 high is not tiny") << 1200.0 << 300.0 << SizeClass::Computer;
        QTest::newRow("unbounded width") << qInf() << 800.0 << SizeClass::Computer;
    }
    void chooserBounds()
    {
        QFETCH(qreal, w);
        QFETCH(qreal, h);
        QFETCH(SizeClass, expected);
        QCOMPARE(choose(w, h), expected);
    }

    void predicates()
    {
        // Predicates can overlap where classes cannot: this size is both a computer by width and
        // under the height limit, while choose() gives Tiny.
        const QSizeF lowComputer(1200, 299);
        QVERIFY(isComputer(lowComputer));
        QVERIFY(isTinyHeightLimit(lowComputer));

        const QSizeF smallTablet(600, 800);
        QVERIFY(!isTinyLimit(smallTablet) && !isPhone(smallTablet) && !isLargeTablet(smallTablet)
                && !isComputer(smallTablet));

        const QSizeF narrow(200, 800);
        QVERIFY(isTinyLimit(narrow));
        QVERIFY(!isPhone(narrow));
        QVERIFY(isPhone(QSizeF(235, 800)));
        QVERIFY(isLargeTablet(QSizeF(800, 800)) && !isLargeTablet(QSizeF(1100, 800)));
    }
};

QTEST_GUILESS_MAIN(TestResponsiveLayout)
#include "tst_responsivelayout.moc"
