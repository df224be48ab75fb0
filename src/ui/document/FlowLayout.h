#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows that wrap when the width runs out. Rows start at
// the left, or spread their items apart across the width; items of a row are
// centred on one another vertically.
class FlowLayout final : public QLayout
{
public:
    enum class Spread { Start, SpaceBetween };

    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0, Spread spread = Spread::Start);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    Spread m_spread;
};
