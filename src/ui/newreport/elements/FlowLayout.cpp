/*
 * Arranges items in lines that wrap at the available width. doLayout() serves both the measuring
 * in heightForWidth() and the placing in setGeometry(), so the height announced to the parent
 * agrees with the positions applied later. sizeHint() describes one unwrapped line instead, and
 * minimumSize() is taken from the largest item minimums.
 */
#include "ui/newreport/elements/FlowLayout.h"

#include <QWidget>

namespace newreport {

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A Qt layout owns its items, so they are deleted here; the widgets they wrap belong to their
    // parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // Callers empty a layout by taking index 0 until null comes back, as the destructor does, so a
    // bad index must be answered with null.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int w = 0;
    int h = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width();
        h = std::max(h, s.height());
        ++visible;
    }
    if (visible > 1)
        w += (visible - 1) * m_hSpace;
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    struct Placed
    {
        QLayoutItem *item;
        QPoint pos;
        QSize size;
    };
    QList<Placed> line;
    // A line is placed only when complete, because centring or bottom alignment needs the height
    // of its tallest item.
    auto flush = [&] {
        if (!testOnly) {
            for (const Placed &p : line) {
                int dy = 0;
                if (m_lineAlignment & Qt::AlignVCenter)
                    dy = (lineHeight - p.size.height()) / 2;
                else if (m_lineAlignment & Qt::AlignBottom)
                    dy = lineHeight - p.size.height();
                p.item->setGeometry(QRect(p.pos + QPoint(0, dy), p.size));
            }
        }
        line.clear();
    };

    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // An item wider than the whole line is narrowed to it (and grows in height if it can).
        if (size.width() > area.width()) {
            // The item's minimum width wins over the area, so in a very narrow area an item can
            // stick out on the right.
            size.setWidth(std::max(area.width(), item->minimumSize().width()));
            if (item->hasHeightForWidth())
                size.setHeight(item->heightForWidth(size.width()));
        } else if (item->hasHeightForWidth()) {
            size.setHeight(item->heightForWidth(size.width()));
        }
        int nextX = x + size.width() + m_hSpace;
        // The first item of a line never wraps, however wide it is. The trailing gap is taken off
        // before the test, and 1 is added because QRect::right() is one less than the true edge.
        // In an area 100 wide from 0, two items of 48 with a gap of 4 end at 100, which is not
        // beyond 100, so both stay on the line.
        if (x > area.x() && nextX - m_hSpace > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + m_vSpace;
            nextX = x + size.width() + m_hSpace;
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y), size});
        x = nextX;
        lineHeight = std::max(lineHeight, size.height());
    }
    flush();
    // y already contains the top margin, so only the bottom one is added. With no visible items
    // the result is just the two margins.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace newreport
