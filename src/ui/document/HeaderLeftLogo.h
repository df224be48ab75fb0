#pragma once

#include <QPixmap>
#include <QWidget>

// The plant's logo, 0.12 of the window height high, painted in the brand navy.
class HeaderLeftLogo final : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderLeftLogo(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    QSize m_size;
    // The tinted logo of the last paint, with the size and pixel ratio it was made for.
    QPixmap m_tinted;
    QSize m_tintedSize;
    qreal m_tintedDpr = 0;
};
