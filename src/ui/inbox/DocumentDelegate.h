#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QVector>

class DocumentListModel;

// Paints a report card (DocumentWidget) for each visible row. Heights are
// cached per row for the current width and window size.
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
    const DocumentListModel &m_model;
    QWidget *m_view;
    QPersistentModelIndex m_pressed;
    mutable QVector<int> m_heights;
    mutable int m_cacheWidth = -1;
    mutable QSize m_cacheWindow;
};
