#pragma once

#include "core/newreport/MyImage.h"

#include <QWidget>

class PictureView;

// One sample picture of a report: a box 0.2 of the window's height high and
// 0.2 of its width wide, loading the picture from its address. A click opens
// the picture in a dialog.
class CustomerImage final : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerImage(const MyImage &image, QWidget *parent = nullptr);

    const MyImage &image() const { return m_image; }
    PictureView *view() const { return m_view; }
    QSize sizeHint() const override;

    // The picture the dialog shows, when it is not the box's own (a photo's
    // tile in the box, the photo itself in the dialog).
    void setDialogUrl(const QString &url) { m_dialogUrl = url; }

    // Opens the picture dialog; returns it (it deletes itself when closed).
    QWidget *openDialog();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    MyImage m_image;
    QString m_dialogUrl;
    PictureView *m_view;
    QSize m_size;
};
