/*
 * Lays out the admin bar's buttons in one row and connects them to the navigator, the report
 * outbox and the sign-out. The main buttons are always created, and the page kind and window class
 * only decide which are visible, worked out again when the window is resized. The outbox button
 * exists on the shell alone and follows the outbox's count signal. The menu button just emits a
 * signal for the owner of the drawer to handle.
 */
#include "ui/common/AppBarWidget.h"

#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/outbox/PendingReports.h"
#include "core/signin/ServerSignInLookup.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/Navigator.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/common/WindowResizeHook.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

AppBarWidget::AppBarWidget(PageKind pageKind, QWidget *parent)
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
    // On an inner page m_outbox stays null, so showOutboxCount must be reached from this branch
    // only.
    if (m_pageKind == PageKind::Shell) {
        // Reports that wait in the outbox, with a press sending them at once.
        m_outbox = new QToolButton(this);
        m_outbox->setObjectName(QStringLiteral("outboxButton"));
        m_outbox->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_outbox->setToolTip(QStringLiteral("İndi göndər"));
        m_outbox->setCursor(Qt::PointingHandCursor);
        m_outbox->setStyleSheet(QStringLiteral("QToolButton{color:white;background:%1;border:none;border-radius:12px;"
                                               "padding:4px 10px;font-weight:bold;}"
                                               "QToolButton:hover{background:#C77700;}")
                                    .arg(AppConstantsColor::pendingAmber().name()));
        row->addWidget(m_outbox);
        ReportOutbox &outbox = LocalReports::instance().outbox();
        connect(m_outbox, &QToolButton::clicked, this, [] { LocalReports::instance().outbox().sendNow(); });
        connect(&outbox, &ReportOutbox::countChanged, this, &AppBarWidget::showOutboxCount);
        // The signal reports later changes only, so reports already waiting are shown by this
        // first call.
        showOutboxCount(outbox.count());
    }
    row->addWidget(m_newReport);
    row->addWidget(m_logout);

    // Without a navigator around the bar the press does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });
    connect(m_menu, &QToolButton::clicked, this, &AppBarWidget::menuRequested);
    connect(m_newReport, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(Route::NewReport);
    });
    connect(m_logout, &QToolButton::clicked, this, [this] {
        // The session ends on the server and here, also when the server cannot be reached.
        ProjectNetworkManager &network = ProjectNetworkManager::instance();
        // The sign-out is started before the sign-in page replaces the others, and the move to
        // that page does not depend on its outcome.
        ServerSignInLookup::logout(*network.client(), *network.session());
        if (Navigator *nav = Navigator::of(this))
            nav->clearAndShow(Route::SignIn);
    });
    // The hook covers later resizes; the direct call after it sets the visibility for the start.
    new WindowResizeHook(this, [this] { relayout(); });
    relayout();
}

QToolButton *AppBarWidget::makeButton(Icons::Glyph glyph, int size, const QString &objectName, const QString &name)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    // The glyph is requested at twice its shown size, 60 for a 30 pixel button, which leaves
    // detail for high-density displays.
    b->setIcon(Icons::icon(glyph, Qt::white, size * 2));
    b->setIconSize(QSize(size, size));
    b->setToolTip(name);
    b->setAccessibleName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:6px;}"
                                    "QToolButton:hover{background:rgba(255,255,255,30);border-radius:20px;}"));
    return b;
}

// Fields not named in an initializer keep their default of false. A wide shell therefore shows new
// report and logout, a narrow one adds the menu, and an inner page shows only back, whatever the
// width.
AppBarWidget::Buttons AppBarWidget::buttonsFor(PageKind kind, bool wide)
{
    if (kind == PageKind::Inner)
        return { .back = true };
    return { .menu = !wide, .newReport = true, .logout = true };
}

void AppBarWidget::relayout()
{
    const Buttons shown
        = buttonsFor(m_pageKind, ResponsiveLayout::isComputer(this) || ResponsiveLayout::isLargeTablet(this));
    m_back->setVisible(shown.back);
    m_menu->setVisible(shown.menu);
    m_newReport->setVisible(shown.newReport);
    m_logout->setVisible(shown.logout);
}

// Three waiting reports give the text ending in ": 3"; the accessible name also says what a press
// does. At zero the button is hidden, so it takes no room in the row.
void AppBarWidget::showOutboxCount(int count)
{
    m_outbox->setText(PendingReports::notSentText() + QStringLiteral(": %1").arg(count));
    m_outbox->setAccessibleName(PendingReports::notSentText() + QStringLiteral(": %1. İndi göndər").arg(count));
    m_outbox->setVisible(count > 0);
}

void AppBarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor band(0x1E, 0x22, 0x4C);
    // The band is slightly see-through, so what the parent paints behind the bar tints it.
    band.setAlphaF(0.9f);
    p.fillRect(rect(), band);
}
