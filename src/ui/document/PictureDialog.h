#pragma once

#include <QDialog>

class PictureView;

// A picture shown large over the window: a transparent dialog with a deep
// shadow, 40 pixels from the window's sides and 24 from its top and bottom.
// A click outside the picture closes it.
class PictureDialog final : public QDialog
{
    Q_OBJECT
public:
    PictureDialog(const QString &url, QWidget *window);

    PictureView *view() const { return m_view; }
    // The area the picture takes, in the dialog's coordinates.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    QWidget *m_frame;
    PictureView *m_view;
};
