/*
 * Covers the parent window with a translucent modal dialog and centres a PictureView in it. An
 * event filter on the window calls follow, which copies the window's geometry; the resize that
 * results places the frame inside fixed margins. The same rectangle decides whether a click closes
 * the dialog.
 */
#include "ui/document/PictureDialog.h"

#include "ui/document/PictureView.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PictureDialog::PictureDialog(const QString &url, QWidget *window)
    : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
    , m_frame(new QWidget(this))
    , m_view(new PictureView(url, m_frame))
{
    setObjectName(QStringLiteral("pictureDialog"));
    setAccessibleName(QStringLiteral("Şəkil"));
    // The dialog deletes itself once closed, so it must be created with new and not used after
    // reject.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    m_frame->setObjectName(QStringLiteral("pictureDialogFrame"));
    auto *shadow = new QGraphicsDropShadowEffect(m_frame);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 9);
    shadow->setColor(QColor(0, 0, 0, 110));
    m_frame->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    if (window)
        window->installEventFilter(this);
    follow();
}

// A dialog of 1000 by 800 leaves 920 by 752 for the picture.
QRect PictureDialog::pictureRect() const
{
    return rect().adjusted(40, 24, -40, -24);
}

void PictureDialog::follow()
{
    if (QWidget *w = parentWidget()) {
        const QRect r = w->rect();
        // The dialog is a window of its own and is placed in screen coordinates, hence
        // mapToGlobal.
        setGeometry(QRect(w->mapToGlobal(r.topLeft()), r.size()));
    }
}

bool PictureDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        follow();
    // The event is only observed and still reaches the window.
    return QDialog::eventFilter(watched, event);
}

void PictureDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_frame->setGeometry(pictureRect());
}

void PictureDialog::mousePressEvent(QMouseEvent *event)
{
    if (!pictureRect().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void PictureDialog::paintEvent(QPaintEvent *)
{
    // The barrier around the picture.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}
