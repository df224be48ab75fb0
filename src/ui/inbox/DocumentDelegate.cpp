#include "ui/inbox/DocumentDelegate.h"

#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentWidget.h"

#include <QAbstractScrollArea>
#include <QPainter>

DocumentDelegate::DocumentDelegate(const DocumentListModel &model, QWidget *view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
{
    connect(&model, &QAbstractItemModel::modelReset, this, &DocumentDelegate::clearCache);
    connect(&model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row() && row < m_heights.size(); ++row)
            m_heights[row] = -1;
    });
    // The view's own size and the window's (the cards follow the window's
    // size classes and height) both shape the cards. Resizes come in bursts;
    // the view hears once per burst.
    m_notify.setSingleShot(true);
    m_notify.setInterval(0);
    connect(&m_notify, &QTimer::timeout, this, [this] { Q_EMIT sizeHintChanged(QModelIndex()); });
    new WindowResizeHook(cardArea(), [this] { followSize(); });
}

QWidget *DocumentDelegate::cardArea() const
{
    // A list view lays its cards out in its viewport, narrower than the view
    // by the scroll bar that comes and goes with the number of cards.
    auto *area = qobject_cast<QAbstractScrollArea *>(m_view);
    return area ? area->viewport() : m_view;
}

void DocumentDelegate::followSize()
{
    const int width = cardArea()->width();
    const QSize window = ResponsiveLayout::windowSize(m_view).toSize();
    if (width == m_followedWidth && window == m_followedWindow)
        return;
    m_followedWidth = width;
    m_followedWindow = window;
    clearCache();
    m_notify.start();
}

void DocumentDelegate::clearCache()
{
    m_heights.clear();
    m_cacheWidth = -1;
}

void DocumentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const DocumentWidget card(m_model.mesaj(index.row()), m_model.isPending(index.row()));
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    card.paint(painter, option.rect, ResponsiveLayout::windowSize(m_view), option.font, m_pressed == index, hover);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->save();
        painter->setPen(QPen(QColor(0xEC, 0x8D, 0x2F), 2));
        painter->drawRect(option.rect.adjusted(6, 2, -7, -3));
        painter->restore();
    }
}

QSize DocumentDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const int width = option.rect.width() > 0 ? option.rect.width() : cardArea()->width();
    const QSize window = ResponsiveLayout::windowSize(m_view).toSize();
    if (width != m_cacheWidth || window != m_cacheWindow) {
        m_heights.fill(-1, m_model.rowCount());
        m_cacheWidth = width;
        m_cacheWindow = window;
    }
    // Rows only ever come at the end (a page arrived); a reset clears the cache.
    if (m_heights.size() != m_model.rowCount())
        m_heights.resize(m_model.rowCount(), -1);
    int &h = m_heights[index.row()];
    if (h < 0)
        h = DocumentWidget(m_model.mesaj(index.row()), m_model.isPending(index.row()))
                .layout(width, window, option.font)
                .height;
    return {width, h};
}
