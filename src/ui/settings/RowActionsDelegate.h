#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// Paints the two icon buttons of a settings table's last column, a red bin
// and then a green pencil of size 24, and reports taps on them. The pages
// decide what a tap does (most do nothing).
class RowActionsDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int iconSize = 24;
    static constexpr int gap = 8;

    explicit RowActionsDelegate(int actionsColumn, QObject *parent = nullptr);

    // Where the two icons stand inside a cell of the actions column.
    static QRect binRect(const QRect &cell);
    static QRect pencilRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void binClicked(int row);
    void pencilClicked(int row);

private:
    int m_actionsColumn;
    // Drawn once from the icon font, painted in every row.
    QIcon m_bin;
    QIcon m_pencil;
};
