/*
 * Paints the band at the top of a page and decides which of its buttons show. The buttons are
 * built once in the constructor; after that only their visibility changes, worked out from the
 * page kind and the window's size class. Back, new-report and logout act on the current Navigator
 * themselves, while the menu button only emits menuRequested and leaves the drawer to the
 * connected shell.
 */
#include "ui/admin/AppBarWidget.h"

#include "ui/admin/AdminRoutes.h"
#include "ui/common/Icons.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

AppBarWidget::AppBarWidget(int pageKind, QWidget *parent)
    : QWidget(parent)
    , m_pageKind(pageKind)
{
    setObjectName(QStringLiteral("appBarWidget"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    m_back = makeButton(Icons::Back, 30, QStringLiteral("backButton"), QStringLiteral("Geri"));
    m_menu = makeButton(Icons::Menu, 30, QStringLiteral("menuButton"), QStringLiteral("Menyu"));
    m_newReport = makeButton(Icons::NoteAdd, 24, QStringLiteral("newReportButton"), QStringLiteral("Yeni uyğunsuzluq"));
    m_logout = makeButton(Icons::Logout, 24, QStringLiteral("logoutButton"), QStringLiteral("Çıxış"));
    row->addWidget(m_back);
    row->addWidget(m_menu);
    row->addStretch(1);
    row->addWidget(m_newReport);
    row->addWidget(m_logout);

    // The Navigator is looked up at each click, not kept; without a current one the click does
    // nothing.
    connect(m_back, &QToolButton::clicked, this, [] {
        if (Navigator *nav = Navigator::current())
            nav->pop();
    });
    connect(m_menu, &QToolButton::clicked, this, &AppBarWidget::menuRequested);
    connect(m_newReport, &QToolButton::clicked, this, [] {
        if (Navigator *nav = Navigator::current())
            nav->push(makeNewReportScreen());
    });
    connect(m_logout, &QToolButton::clicked, this, [] {
        if (Navigator *nav = Navigator::current())
            nav->clearAndShow(makeLoginScreen());
    });
    new WindowResizeHook(this, [this] { relayout(); });
    // The hook answers later size changes; this call sets the buttons right before the first one.
    relayout();
}

QToolButton *AppBarWidget::makeButton(int glyph, int size, const QString &objectName, const QString &name)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    // Asked for at double size: a 30 button gets a 60 glyph shown at 30, which keeps it sharp on
    // high-density screens.
    b->setIcon(Icons::icon(static_cast<Icons::Glyph>(glyph), Qt::white, size * 2));
    b->setIconSize(QSize(size, size));
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:6px;}"
                                    "QToolButton:hover{background:rgba(255,255,255,30);border-radius:20px;}"));
    return b;
}

// A wide shell has its drawer in place, so kind 0 drops the menu button there and keeps new-report
// and logout; any other kind leaves just the back arrow.
void AppBarWidget::relayout()
{
    const bool wide = ResponsiveLayout::isComputer(this) || ResponsiveLayout::isLargeTablet(this);
    m_back->setVisible(m_pageKind != 0);
    m_menu->setVisible(m_pageKind == 0 && !wide);
    m_newReport->setVisible(m_pageKind == 0);
    m_logout->setVisible(m_pageKind == 0);
}

void AppBarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor band(0x1E, 0x22, 0x4C);
    band.setAlphaF(0.9f);
    p.fillRect(rect(), band);
}
