#pragma once

#include <QLayout>
#include <QList>

// Lays its items out side by side from the left and wraps them onto further
// rows when the width runs out; the height follows the width
// (heightForWidth). An item wider than a whole row is narrowed to it, as far
// as its minimum size allows.
class FlowLayout final : public QLayout
{
public:
    // How a row uses the width its items leave over.
    enum class Spread {
        Start,        // items packed from the left
        SpaceBetween, // first and last at the edges, the rest spread evenly between
    };

    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~FlowLayout() override;
    Q_DISABLE_COPY_MOVE(FlowLayout)

    void setSpread(Spread spread) { m_spread = spread; }
    // Vertical placement of the items within a row (default: top).
    void setLineAlignment(Qt::Alignment alignment) { m_lineAlignment = alignment; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `apply`; returns the height used.
    int doLayout(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    Spread m_spread = Spread::Start;
    Qt::Alignment m_lineAlignment = Qt::AlignTop;
};
