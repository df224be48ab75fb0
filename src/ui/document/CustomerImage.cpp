/*
 * Shows one picture in a box that follows the window's size and opens it enlarged by mouse or
 * keyboard. The constructor places a PictureView in the box and lets a resize hook call
 * relayout(), which computes the size that sizeHint() reports. A left click and the activation
 * keys both end in openDialog().
 */
#include "ui/document/CustomerImage.h"

#include "ui/common/AppConstantsColor.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"
#include "ui/document/PictureDialog.h"
#include "ui/document/PictureView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

CustomerImage::CustomerImage(const MyImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_view(new PictureView(image.path, this))
{
    setObjectName(QStringLiteral("customerImage"));
    setAccessibleName(QStringLiteral("Şəkil"));
    setToolTip(QStringLiteral("Şəkli böyüt"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view);
    new WindowResizeHook(this, [this] { relayout(); });
    relayout();
}

// Takes a fifth of the window each way: 1280 x 720 gives 256 x 144. The minimum of 9 leaves one
// pixel for the view between the margins of 4. Unchanged sizes are skipped, so repeated hook calls
// cause no new layout pass.
void CustomerImage::relayout()
{
    const QSizeF window = ResponsiveLayout::windowSize(this);
    const QSize size(qMax(9, qRound(window.width() * 0.2)), qMax(9, qRound(window.height() * 0.2)));
    if (size != m_size) {
        m_size = size;
        setFixedSize(size);
        updateGeometry();
    }
}

QSize CustomerImage::sizeHint() const
{
    return m_size;
}

QWidget *CustomerImage::openDialog()
{
    // An address set through setDialogUrl() wins over the box's own.
    auto *dialog = new PictureDialog(m_dialogUrl.isEmpty() ? m_image.path : m_dialogUrl, window());
    dialog->open();
    return dialog;
}

void CustomerImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the box, so pressing and then sliding off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openDialog();
    QWidget::mouseReleaseEvent(event);
}

void CustomerImage::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed here; all others go to the base class and on to the parents.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openDialog();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomerImage::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(AppConstantsColor::brandNavy(), 2));
    // The pen is two pixels wide and centred on its line, so the inset of one keeps the focus
    // frame inside the widget, within the layout's margin and clear of the picture.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
