/*
 * Draws a bin and a pencil in one column of an item view and turns left-button releases on them
 * into signals; the other columns keep the standard behaviour. paint() and editorEvent() take
 * their rectangles from the same two functions, so the picture and its click area move together.
 * sizeHint() adds up the same constants separately and has to be changed along with them.
 */
#include "ui/settings/RowActionsDelegate.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"

#include <QMouseEvent>
#include <QPainter>

RowActionsDelegate::RowActionsDelegate(int actionsColumn, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_actionsColumn(actionsColumn)
    , m_bin(Icons::icon(Icons::Bin, AppConstantsColor::cancelRed(), iconSize))
    , m_pencil(Icons::icon(Icons::Pencil, AppConstantsColor::confirmGreen(), iconSize))
{
}

QRect RowActionsDelegate::binRect(const QRect &cell)
{
    // Centres the icon vertically: in a cell with top 50 and height 40 it starts at 50 + (40 - 24)
    // / 2 = 58.
    const int top = cell.top() + (cell.height() - iconSize) / 2;
    return {cell.left() + gap, top, iconSize, iconSize};
}

QRect RowActionsDelegate::pencilRect(const QRect &cell)
{
    // One icon and one gap further right, 32 pixels: a bin at x 108 puts the pencil at x 140.
    return binRect(cell).translated(iconSize + gap, 0);
}

void RowActionsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != m_actionsColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, index); // background and selection
    m_bin.paint(painter, binRect(option.rect));
    m_pencil.paint(painter, pencilRect(option.rect));
}

QSize RowActionsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != m_actionsColumn)
        return QStyledItemDelegate::sizeHint(option, index);
    // Three gaps and two icons give 3 * 8 + 2 * 24 = 72 across, and 24 + 2 * 8 = 40 down.
    return {3 * gap + 2 * iconSize, iconSize + 2 * gap};
}

bool RowActionsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // The type is tested before the cast, which is valid for mouse events only. Releases beside
    // the icons or with another button go on to the base class.
    if (index.column() == m_actionsColumn && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint pos = mouse->position().toPoint();
            if (binRect(option.rect).contains(pos)) {
                Q_EMIT binClicked(index.row());
                return true;
            }
            if (pencilRect(option.rect).contains(pos)) {
                Q_EMIT pencilClicked(index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
