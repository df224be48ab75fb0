/*
 * Stacks a title, a scrolling body, a hidden error line and a row of buttons into one modal
 * dialog. Callers fill it after construction, and the order of calls is the order on screen:
 * captions, texts, gaps and dividers go down the body, buttons go from left to right. fitToWindow
 * measures what has been added, so it comes last, just before the dialog is shown. A closed dialog
 * deletes itself, so whoever keeps a pointer to one needs a QPointer.
 */
#include "ui/settings/SettingsDialog.h"

#include "ui/common/AppConstantsColor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsDialog::SettingsDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"settingsDialog"_s);
    setModal(true);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 16, 12);
    outer->setSpacing(12);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(u"dialogTitleLabel"_s);
    titleLabel->setWordWrap(true);
    QFont tf = titleLabel->font();
    // A font has its size in points or in pixels, and the measure not in use reads -1, so the one
    // that is set gets scaled: 10 points become 14, 15 pixels become 21.
    if (tf.pointSizeF() > 0)
        tf.setPointSizeF(tf.pointSizeF() * 1.4);
    else
        tf.setPixelSize(qRound(tf.pixelSize() * 1.4));
    titleLabel->setFont(tf);
    outer->addWidget(titleLabel);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"dialogScrollArea"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(0, 0, 8, 0);
    m_content->setSpacing(6);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_error = new QLabel(this);
    m_error->setObjectName(u"dialogErrorLabel"_s);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(u"color: %1;"_s.arg(AppConstantsColor::cancelRed().name()));
    m_error->hide();
    outer->addWidget(m_error);

    m_buttons = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons added later to
    // the right.
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
}

void SettingsDialog::addCaption(const QString &text)
{
    auto *caption = new QLabel(text);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    m_content->addWidget(caption);
}

void SettingsDialog::addGap(int pixels)
{
    m_content->addSpacing(pixels);
}

void SettingsDialog::addDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(u"color: %1;"_s.arg(AppConstantsColor::outlineGrey().name()));
    m_content->addWidget(line);
}

void SettingsDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void SettingsDialog::addText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(u"dialogTextLabel"_s);
    label->setWordWrap(true);
    m_content->addWidget(label);
}

QPushButton *SettingsDialog::addButton(
    const QString &text, const QColor &color, const QString &objectName, Closes closes)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setFlat(true);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a text
    // field would then press one of them.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    if (color.isValid())
        button->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 8px 12px; font-weight: 600; }"
                              u"QPushButton:hover { background: rgba(0,0,0,0.06); border-radius: 4px; }"_s.arg(
                                  color.name()));
    else
        button->setStyleSheet(u"QPushButton { border: none; padding: 8px 12px; font-weight: 600; }"
                              u"QPushButton:hover { background: rgba(0,0,0,0.06); border-radius: 4px; }"_s);
    // Connected before the caller receives the button, so on a click the dialog is accepted first
    // and the caller's own slots run after it. The deletion waits for the event loop, so the
    // button still exists while they run.
    if (closes == Closes::Yes)
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    m_buttons->addWidget(button);
    return button;
}

void SettingsDialog::fitToWindow()
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize room = window ? window->size() : QSize(800, 600);
    // The width leaves 80 pixels of the window free but stays within 160 to 520: a window 1000
    // wide gives 520, one 400 wide gives 320, one 200 wide gives 160.
    const int width = qBound(160, room.width() - 80, 520);
    adjustSize();
    // Content taller than the window less 48 pixels is cut to that height and scrolls. In a window
    // 600 high the limit is 552.
    const int height = qMin(sizeHint().height() + 8, qMax(160, room.height() - 48));
    resize(width, height);
    if (window)
        move(window->mapToGlobal(QPoint((room.width() - width) / 2, (room.height() - height) / 2)));
}
