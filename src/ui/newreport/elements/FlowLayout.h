#pragma once

#include <QLayout>
#include <QList>

namespace newreport {

// Lays its items out side by side from the left and flows them onto further
// lines when the width runs out. Height follows the width (heightForWidth).
class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~FlowLayout() override;
    Q_DISABLE_COPY_MOVE(FlowLayout)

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

    // Vertical alignment of the items within a line (default: top).
    void setLineAlignment(Qt::Alignment alignment) { m_lineAlignment = alignment; }

private:
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
    Qt::Alignment m_lineAlignment = Qt::AlignTop;
};

} // namespace newreport
