/*
 * Breaks items into rows and works out the height they need at a given width. doLayout() serves
 * both uses: heightForWidth() runs it as a dry measurement, and setGeometry() runs it with the
 * real rectangle and moves the items, so the two agree. Items that report themselves empty, such
 * as hidden widgets, take neither room nor spacing.
 */
#include "ui/common/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt(0) returns null once the list is empty, which ends the loop.
// Deleting a widget's item leaves the widget alive.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

// Only the largest item counts, since wrapping can give each one a row of its own.
QSize FlowLayout::minimumSize() const
{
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
        h = std::max(h, s.height());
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
    const int maxWidth = std::max(1, area.width());
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
    };
    struct Row
    {
        QList<Placed> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows;
    Row row;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // With 100 px available, an item hinting 150 is cut to 100, or to 120 if that is its
        // minimum width, and then sticks out of the row.
        if (size.width() > maxWidth)
            size.setWidth(std::max(maxWidth, item->minimumSize().width()));
        // Must follow the narrowing, because this height depends on the final width.
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // With width 100, spacing 10 and items of 40, 40 and 30, the first two take 90; the third
        // would make 130 and starts a new row. The empty-row check avoids a blank row before an
        // oversized item.
        if (!row.items.isEmpty() && row.width + m_hSpacing + size.width() > maxWidth) {
            rows.append(row);
            row = Row{};
        }
        row.width += (row.items.isEmpty() ? 0 : m_hSpacing) + size.width();
        row.height = std::max(row.height, size.height());
        row.items.append({item, size});
    }
    if (!row.items.isEmpty())
        rows.append(row);

    int y = area.top();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const Row &current = rows.at(r);
        if (r > 0)
            y += m_vSpacing;
        if (apply) {
            int gap = m_hSpacing;
            // Three 20 px items with spacing 10 use 80 of 100, so the gap grows by 20 / 2 to 20
            // and they start at 0, 40 and 80.
            if (m_spread == Spread::SpaceBetween && current.items.size() > 1)
                gap += std::max(0, maxWidth - current.width) / static_cast<int>(current.items.size() - 1);
            int x = area.left();
            for (const Placed &p : current.items) {
                int dy = 0;
                if (m_lineAlignment & Qt::AlignVCenter)
                    dy = (current.height - p.size.height()) / 2;
                else if (m_lineAlignment & Qt::AlignBottom)
                    dy = current.height - p.size.height();
                p.item->setGeometry(QRect(QPoint(x, y + dy), p.size));
                x += p.size.width() + gap;
            }
        }
        y += current.height;
    }
    const QMargins m = contentsMargins();
    return y - area.top() + m.top() + m.bottom();
}
