#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVector>

class DocumentListModel;

// Paints a report card (DocumentWidget) for each visible row. Heights are
// cached per row for the current width and window size; when either changes
// the delegate drops them and tells the view (sizeHintChanged), which lays
// the cards out again. A list view does not re-ask on its own when only its
// width changes, so without this narrower cards would overlap and wider ones
// leave gaps.
class DocumentDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    DocumentDelegate(const DocumentListModel &model, QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setPressed(const QModelIndex &index) { m_pressed = index; }
    void clearCache();

private:
    QWidget *cardArea() const;
    void followSize();

    const DocumentListModel &m_model;
    QWidget *m_view;
    QPersistentModelIndex m_pressed;
    mutable QVector<int> m_heights;
    mutable int m_cacheWidth = -1;
    mutable QSize m_cacheWindow;
    // The card area's width and the window's size when last followed.
    int m_followedWidth = -1;
    QSize m_followedWindow;
    QTimer m_notify;
};
