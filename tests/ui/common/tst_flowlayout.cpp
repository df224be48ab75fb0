// Rows that wrap: where the items land for a given width, how a row spreads
// and aligns them, and that the height asked for a width is the height used.
#include "ui/common/FlowLayout.h"

#include <QTest>
#include <QWidget>

namespace {
// A widget with a size it asks for and a minimum width it can be narrowed to.
class Sized : public QWidget
{
public:
    // Keeps the minimum width apart from the hint, so a layout may narrow the widget down to
    // minWidth, while the fixed height rules out any change of height.
    Sized(QWidget *parent, QSize hint, int minWidth)
        : QWidget(parent)
        , m_hint(hint)
    {
        setMinimumWidth(minWidth);
        setFixedHeight(hint.height());
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};
} // namespace

using Sizes = QList<QSize>;
using Rects = QList<QRect>;

class TstFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<Sizes>("hints");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("spread");    // FlowLayout::Spread
        QTest::addColumn<int>("alignment"); // Qt::Alignment of a row
        QTest::addColumn<Rects>("expected");
        QTest::addColumn<int>("height");

        const Sizes three{{40, 10}, {40, 20}, {40, 10}};
        // hSpacing 10, vSpacing 5 throughout.
        QTest::newRow("one row, top") << three << 200 << 0 << int(Qt::AlignTop)
                                      << Rects{{0, 0, 40, 10}, {50, 0, 40, 20}, {100, 0, 40, 10}} << 20;
        // Three widths of 40 and two gaps of 10 make 140, which must still fit; the row is as high
        // as its tallest item, 20.
        QTest::newRow("exact fit stays on one row") << three << 140 << 0 << int(Qt::AlignTop)
                                                    << Rects{{0, 0, 40, 10}, {50, 0, 40, 20}, {100, 0, 40, 10}} << 20;
        // The third item starts a new row at y = 20 + 5 = 25, and the height is 25 + 10 = 35.
        QTest::newRow("one pixel less wraps the last")
            << three << 139 << 0 << int(Qt::AlignTop) << Rects{{0, 0, 40, 10}, {50, 0, 40, 20}, {0, 25, 40, 10}} << 35;
        QTest::newRow("centred in the row")
            << three << 200 << 0 << int(Qt::AlignVCenter) << Rects{{0, 5, 40, 10}, {50, 0, 40, 20}, {100, 5, 40, 10}}
            << 20;
        QTest::newRow("bottom of the row")
            << three << 200 << 0 << int(Qt::AlignBottom) << Rects{{0, 10, 40, 10}, {50, 0, 40, 20}, {100, 10, 40, 10}}
            << 20;
        // The 200 - 120 = 80 pixels left by the items go into two gaps of 40, so the items start
        // at 0, 80 and 160.
        QTest::newRow("spread between")
            << three << 200 << 1 << int(Qt::AlignTop) << Rects{{0, 0, 40, 10}, {80, 0, 40, 20}, {160, 0, 40, 10}} << 20;
        // Two items and a gap need 90 of 100; the gap then grows to 20, so the second item starts
        // at 60. The lone item of the second row stays at the left.
        QTest::newRow("spread, wrapped rows spread on their own")
            << three << 100 << 1 << int(Qt::AlignTop) << Rects{{0, 0, 40, 10}, {60, 0, 40, 20}, {0, 25, 40, 10}} << 35;
        // Rows start at 0, 10 + 5 = 15 and 15 + 20 + 5 = 40, and the last one ends at 50.
        QTest::newRow("one per row when narrow")
            << three << 30 << 0 << int(Qt::AlignTop)
            << Rects{{0, 0, 40, 10}, {0, 15, 40, 20}, {0, 40, 40, 10}} << 50; // minimum width 40 wins
        QTest::newRow("too wide is narrowed to the row")
            << Sizes{{300, 10}} << 120 << 0 << int(Qt::AlignTop) << Rects{{0, 0, 120, 10}} << 10;
        QTest::newRow("no items") << Sizes{} << 100 << 0 << int(Qt::AlignTop) << Rects{} << 0;
    }
    void placement()
    {
        QFETCH(Sizes, hints);
        QFETCH(int, width);
        QFETCH(int, spread);
        QFETCH(int, alignment);
        QFETCH(Rects, expected);
        QFETCH(int, height);

        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 5);
        flow->setSpread(FlowLayout::Spread(spread));
        flow->setLineAlignment(Qt::Alignment(alignment));
        QList<QWidget *> items;
        for (const QSize &hint : hints) {
            // The wide item may shrink to 50; the others keep their width.
            auto *w = new Sized(&host, hint, hint.width() > 100 ? 50 : hint.width());
            flow->addWidget(w);
            items << w;
        }
        // The height is asked first and then used for the geometry, so both calculations must
        // agree on the same wrapping. The host need not be shown, as setGeometry() is called
        // directly.
        QCOMPARE(flow->heightForWidth(width), height);
        flow->setGeometry(QRect(0, 0, width, height));
        for (qsizetype i = 0; i < items.size(); ++i)
            QCOMPARE(items.at(i)->geometry(), expected.at(i));
    }

    void hiddenItemsTakeNoRoom()
    {
        QWidget host;
        auto *flow = new FlowLayout(&host, 10, 5);
        flow->setContentsMargins(3, 4, 3, 4);
        auto *a = new Sized(&host, {40, 10}, 40);
        auto *hidden = new Sized(&host, {40, 10}, 40);
        auto *b = new Sized(&host, {40, 10}, 40);
        flow->addWidget(a);
        flow->addWidget(hidden);
        flow->addWidget(b);
        // The host is never shown, so none of the three is visible; only the explicit hide() sets
        // this item apart for the layout.
        hidden->hide();
        // Width is 3 + 40 + 10 + 40 + 3 = 96 and height 4 + 10 + 4 = 18. Counting the hidden item
        // would add 50 to the width.
        QCOMPARE(flow->sizeHint(), QSize(96, 18));
        QCOMPARE(flow->heightForWidth(96), 18);
        flow->setGeometry(QRect(0, 0, 96, 18));
        QCOMPARE(a->geometry(), QRect(3, 4, 40, 10));
        QCOMPARE(b->geometry(), QRect(53, 4, 40, 10));
    }
};

QTEST_MAIN(TstFlowLayout)
#include "tst_flowlayout.moc"
