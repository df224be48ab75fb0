/*
 * Arranges items from left to right and wraps them into rows as the width runs out. doLayout
 * serves two callers: heightForWidth only measures, while setGeometry also places the items, so
 * both follow the same row breaks for the same width. The layout owns its items, and empty ones,
 * such as those of hidden widgets, take no space or spacing.
 */
#include "ui/document/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing, Spread spread)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
    , m_spread(spread)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns nullptr once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives nullptr past the end, which is how Qt recognises the end of a layout.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // Items can wrap onto rows of their own, so the widest minimum is enough for the width.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // As wide as all items in one row; the height follows from heightForWidth.
    int w = 0;
    int h = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width() + (w > 0 ? m_hSpacing : 0);
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int maxWidth = qMax(1, area.width());
    struct Row
    {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows;
    Row row;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to the area's width, so it still fits a row.
        const QSize s = item->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
        const int needed = row.items.isEmpty() ? s.width() : row.width + m_hSpacing + s.width();
        // With 100 available, spacing 10 and widths 40, 40 and 30, the first two take 90; the
        // third would need 130 and starts a new row.
        if (!row.items.isEmpty() && needed > maxWidth) {
            rows.append(row);
            row = Row{};
        }
        row.width = row.items.isEmpty() ? s.width() : row.width + m_hSpacing + s.width();
        const int h = item->hasHeightForWidth() ? item->heightForWidth(s.width()) : s.height();
        row.height = qMax(row.height, h);
        row.items.append(item);
    }
    if (!row.items.isEmpty())
        rows.append(row);

    int y = area.top();
    for (int r = 0; r < rows.size(); ++r) {
        const Row &current = rows.at(r);
        if (r > 0)
            y += m_vSpacing;
        if (apply) {
            int gap = m_hSpacing;
            // Leftover width is shared among the gaps: two items filling 90 of 100 with spacing 10
            // get a gap of 10 + 10 / 1 = 20. A single item stays at the left.
            if (m_spread == Spread::SpaceBetween && current.items.size() > 1)
                gap = m_hSpacing + (maxWidth - current.width) / static_cast<int>(current.items.size() - 1);
            int x = area.left();
            for (QLayoutItem *item : current.items) {
                // Must match the size calculation of the first pass, or items would no longer fit
                // the row width and height measured there.
                const QSize s = item->sizeHint().boundedTo(QSize(maxWidth, QWIDGETSIZE_MAX));
                const int h = item->hasHeightForWidth() ? item->heightForWidth(s.width()) : s.height();
                // Centres the item in its row: one 20 high in a row of 30 starts 5 lower.
                item->setGeometry(QRect(x, y + (current.height - h) / 2, s.width(), h));
                x += s.width() + gap;
            }
        }
        y += current.height;
    }
    // The margins were removed from the area above and are added back here; without items they are
    // the whole height.
    const QMargins m = contentsMargins();
    return y - area.top() + m.top() + m.bottom();
}
