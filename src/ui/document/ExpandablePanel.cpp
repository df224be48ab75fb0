/*
 * Stacks a clickable title line over a content box and shows or hides that box. Presses of the
 * arrow arrive through its signal, releases on the rest of the title line through the event
 * filter, and both go to toggle. setOpen keeps the flag, the visibility, the arrow icon and its
 * accessible name in step.
 */
#include "ui/document/ExpandablePanel.h"

#include "ui/common/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kExpandMore = 0xe5cf;
constexpr char16_t kExpandLess = 0xe5ce;
} // namespace

ExpandablePanel::ExpandablePanel(QWidget *title, QWidget *content, bool open, QWidget *parent)
    : QWidget(parent)
    , m_titleLine(new QWidget(this))
    , m_title(title)
    , m_content(content)
    , m_arrow(new QToolButton(m_titleLine))
    , m_open(open)
{
    setObjectName(QStringLiteral("expandablePanel"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleLine->setObjectName(QStringLiteral("panelTitleLine"));
    m_titleLine->setCursor(Qt::PointingHandCursor);
    m_titleLine->setMinimumHeight(48);
    m_titleLine->installEventFilter(this);
    auto *row = new QHBoxLayout(m_titleLine);
    row->setContentsMargins(16, 4, 8, 4);
    // The title has a layout of its own, so setTitle can swap it without moving the arrow.
    m_titleSlot = new QVBoxLayout;
    m_titleSlot->setContentsMargins(0, 0, 0, 0);
    if (title)
        m_titleSlot->addWidget(title);
    row->addLayout(m_titleSlot, 1);
    m_arrow->setObjectName(QStringLiteral("panelExpandButton"));
    m_arrow->setAutoRaise(true);
    m_arrow->setIconSize(QSize(24, 24));
    m_arrow->setFocusPolicy(Qt::StrongFocus);
    m_arrow->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    connect(m_arrow, &QToolButton::clicked, this, &ExpandablePanel::toggle);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    column->addWidget(m_titleLine);

    auto *contentBox = new QWidget(this);
    contentBox->setObjectName(QStringLiteral("panelContent"));
    auto *contentLayout = new QVBoxLayout(contentBox);
    contentLayout->setContentsMargins(16, 0, 16, 16);
    contentLayout->addWidget(content);
    column->addWidget(contentBox);
    // From here on m_content is the padded box, not the caller's widget, so content() returns the
    // box and closing hides the margins too. This must come before setOpen.
    m_content = contentBox;
    setOpen(open);
}

void ExpandablePanel::setTitle(QWidget *title)
{
    if (m_title) {
        m_titleSlot->removeWidget(m_title);
        // Deferred deletion lets a title be replaced from one of its own signal handlers.
        m_title->deleteLater();
    }
    m_title = title;
    if (title)
        m_titleSlot->addWidget(title);
}

void ExpandablePanel::setOpen(bool open)
{
    m_open = open;
    m_content->setVisible(open);
    // Icon and name describe what the next press does, not the present state: an open panel offers
    // "Bağla".
    const auto glyph = open ? kExpandLess : kExpandMore;
    m_arrow->setIcon(Icons::icon(static_cast<Icons::Glyph>(glyph), QColor(0x75, 0x75, 0x75), 48));
    const QString name = open ? QStringLiteral("Bağla") : QStringLiteral("Aç");
    m_arrow->setToolTip(name);
    m_arrow->setAccessibleName(name);
}

void ExpandablePanel::toggle()
{
    // Only this path emits toggled; calling setOpen directly changes the panel without a signal.
    setOpen(!m_open);
    Q_EMIT toggled(m_open);
}

bool ExpandablePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleLine && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // A release outside the line cancels the click; one inside is consumed, so it does not
        // travel on to the parent widgets.
        if (me->button() == Qt::LeftButton && m_titleLine->rect().contains(me->position().toPoint())) {
            toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
