#include "ui/admin/AdminPage.h"

#include "core/inbox/DrawerWidgetController.h"
#include "core/log/Console.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/AppBarSection.h"
#include "ui/admin/AppBarWidget.h"
#include "ui/admin/DrawerPage.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/inbox/DocumentScreen.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {
constexpr int kEdgeWidth = 16;  // drag area at the left edge
constexpr int kDrawerWidth = 304;
} // namespace

AdminPage::AdminPage(QWidget *parent)
    : AdminPage(Get::find<DrawerWidgetController>(), parent)
{
}

AdminPage::AdminPage(DrawerWidgetController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("adminPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_appBarSection = new AppBarSection(0, this);
    column->addWidget(m_appBarSection);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("adminBody"));
    m_body->setAutoFillBackground(true);
    QPalette pal = m_body->palette();
    pal.setColor(QPalette::Window, AppConstantsColor::brandNavy());
    m_body->setPalette(pal);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_inPlaceDrawer = new DrawerPage(m_body);
    m_inPlaceDrawer->setObjectName(QStringLiteral("inPlaceDrawerPage"));
    m_inPlaceDrawer->setMinimumWidth(0);
    m_inPlaceDrawer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    m_documentScreen = new DocumentScreen(m_body);
    m_documentScreen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    row->addWidget(m_inPlaceDrawer, 1);
    row->addWidget(m_documentScreen, 5);
    column->addWidget(m_body, 1);

    // The slide-in drawer, above everything, with a scrim that closes it.
    m_scrim = new QWidget(this);
    m_scrim->setObjectName(QStringLiteral("drawerScrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    m_scrim->setStyleSheet(QStringLiteral("background: rgba(0,0,0,138);"));
    m_scrim->installEventFilter(this);
    m_scrim->hide();
    m_slideDrawer = new DrawerPage(this);
    m_slideDrawer->setObjectName(QStringLiteral("slideDrawerPage"));
    m_slideDrawer->hide();
    m_edge = new QWidget(this);
    m_edge->setObjectName(QStringLiteral("drawerEdge"));
    m_edge->installEventFilter(this);
    m_slide = new QPropertyAnimation(m_slideDrawer, "pos", this);
    m_slide->setDuration(200);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_drawerOpen) {
            m_slideDrawer->hide();
            m_scrim->hide();
        }
    });

    connect(m_appBarSection->appBar(), &AppBarWidget::menuRequested, this, &AdminPage::openDrawer);
    connect(m_slideDrawer, &DrawerPage::closeRequested, this, &AdminPage::closeDrawer);
    connect(&m_controller, &Controller::update, this, [this] { redrawBody(true); });
    // The body is first laid out (and its console line written) when the page
    // gets its size.
}

int AdminPage::slideWidth() const
{
    return qMin(kDrawerWidth, qMax(1, width() - 56));
}

void AdminPage::openDrawer()
{
    if (m_drawerOpen)
        return;
    m_drawerOpen = true;
    placeOverlay();
    m_scrim->show();
    m_scrim->raise();
    m_slideDrawer->show();
    m_slideDrawer->raise();
    m_slide->stop();
    m_slide->setStartValue(QPoint(-slideWidth(), 0));
    m_slide->setEndValue(QPoint(0, 0));
    m_slide->start();
    m_slideDrawer->setFocus();
}

void AdminPage::closeDrawer()
{
    if (!m_drawerOpen)
        return;
    m_drawerOpen = false;
    m_slide->stop();
    m_slide->setStartValue(m_slideDrawer->pos());
    m_slide->setEndValue(QPoint(-slideWidth(), 0));
    m_slide->start();
}

void AdminPage::placeOverlay()
{
    m_scrim->setGeometry(rect());
    m_slideDrawer->resize(slideWidth(), height());
    if (m_drawerOpen && m_slide->state() != QAbstractAnimation::Running)
        m_slideDrawer->move(0, 0);
    m_edge->setGeometry(0, 0, kEdgeWidth, height());
    m_edge->raise();
    if (m_drawerOpen) {
        m_scrim->raise();
        m_slideDrawer->raise();
    }
}

void AdminPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
    redrawBody(false);
}

void AdminPage::redrawBody(bool always)
{
    BodyMode mode;
    if (ResponsiveLayout::isComputer(this) || ResponsiveLayout::isLargeTablet(this))
        mode = BodyMode::Komp;
    else if (ResponsiveLayout::isTinyLimit(this))
        mode = BodyMode::Tiny;
    else
        mode = BodyMode::Phone;
    const bool computer = ResponsiveLayout::isComputer(this);
    auto *row = static_cast<QHBoxLayout *>(m_body->layout());
    row->setStretch(1, computer ? 5 : 4);
    if (!always && m_modeShown && mode == m_mode)
        return;
    m_mode = mode;
    m_modeShown = true;
    switch (mode) {
    case BodyMode::Komp:
        Console::line(QStringLiteral("Komp"));
        m_inPlaceDrawer->show();
        m_documentScreen->show();
        break;
    case BodyMode::Tiny:
        Console::line(QStringLiteral("Tiny"));
        m_inPlaceDrawer->hide();
        m_documentScreen->hide();
        break;
    case BodyMode::Phone:
        Console::line(QStringLiteral("Phone"));
        m_inPlaceDrawer->hide();
        m_documentScreen->show();
        break;
    }
}

bool AdminPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrim && event->type() == QEvent::MouseButtonPress) {
        closeDrawer();
        return true;
    }
    if (watched == m_edge) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragStartX = static_cast<QMouseEvent *>(event)->position().toPoint().x();
            return true;
        case QEvent::MouseMove:
            if (m_dragStartX >= 0 && static_cast<QMouseEvent *>(event)->position().toPoint().x() - m_dragStartX > 24) {
                m_dragStartX = -1;
                openDrawer();
            }
            return true;
        case QEvent::MouseButtonRelease:
            m_dragStartX = -1;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
