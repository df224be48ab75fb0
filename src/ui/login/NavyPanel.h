#pragma once

#include <QPainterPath>
#include <QWidget>

// A brand-navy surface holding one content widget. The content is centred:
// at full width and its own height, or (Fill) over the whole panel.
class NavyPanel final : public QWidget
{
    Q_OBJECT
public:
    enum class Shape {
        Plain,           // a rectangle
        ClipperBand,     // clipped to MyClipper's outline, edges smoothed
        DiagonalRounded, // radius 40 at the top-left and bottom-right corners
    };
    enum class Placement { CentreVertically, Top, Fill };

    explicit NavyPanel(Shape shape, QWidget *parent = nullptr);

    // Takes ownership of the content.
    void setContent(QWidget *content, Placement placement);
    QWidget *content() const { return m_content; }
    Shape shape() const { return m_shape; }
    // The outline the panel is painted in, in its own coordinates.
    QPainterPath outline() const;

    static constexpr qreal kCornerRadius = 40;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    void updateOutline() const;

    Shape m_shape;
    Placement m_placement = Placement::CentreVertically;
    QWidget *m_content = nullptr;
    mutable QPainterPath m_outline;
    mutable QSize m_outlineSize;
};
