#include "ui/admin/AdminPage.h"

#include "core/outbox/LocalReports.h"

#include "core/inbox/DocumentController.h"
#include "core/inbox/DrawerWidgetController.h"
#include "core/log/Console.h"
#include "core/outbox/LocalReports.h"
#include "core/registry/ControllerRegistry.h"
#include "ui/admin/DrawerPage.h"
#include "ui/common/AppBarSection.h"
#include "ui/common/AppBarWidget.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/CustomerSearchTextField.h"
#include "ui/common/ResponsiveChooser.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kEdgeWidth = 16;    // a drag starting this close to the left edge opens the drawer
constexpr int kDragDistance = 24; // how far to the right before a press is a drag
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

    m_appBarSection = new AppBarSection(AppBarWidget::PageKind::Shell, this);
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
    // The report list with its search field above it.
    m_inboxColumn = new QWidget(m_body);
    m_inboxColumn->setObjectName(QStringLiteral("inboxColumn"));
    m_inboxColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto *inbox = new QVBoxLayout(m_inboxColumn);
    inbox->setContentsMargins(0, 0, 0, 0);
    inbox->setSpacing(6);
    m_searchField = new CustomerSearchTextField(
        [](const QString &text) { Get::find<DocumentController>().setSearchText(text); }, m_inboxColumn);
    m_searchField->setObjectName(QStringLiteral("inboxSearchField"));
    m_searchField->setAccessibleName(QStringLiteral("Sənədlərdə axtar"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 6, 8, 0);
    searchRow->addWidget(m_searchField);
    inbox->addLayout(searchRow);
    m_documentScreen = new DocumentScreen(m_inboxColumn);
    // Reports not on the server yet head the list, marked; once one arrives
    // the server's list is read again to show it there.
    ReportOutbox &outbox = LocalReports::instance().outbox();
    m_documentScreen->listModel()->showOutbox(outbox);
    Get::find<DocumentController>().followOutbox(outbox);
    m_documentScreen->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    // Over the list while it is empty, a line that says so instead of a bare blue page.
    auto *listArea = new QWidget(m_inboxColumn);
    auto *stack = new QGridLayout(listArea);
    stack->setContentsMargins(0, 0, 0, 0);
    m_documentScreen->setParent(listArea);
    stack->addWidget(m_documentScreen, 0, 0);
    m_empty = new QLabel(listArea);
    m_empty->setObjectName(QStringLiteral("inboxEmptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: white; padding: 12px; background: transparent; }"));
    stack->addWidget(m_empty, 0, 0);
    m_empty->raise();
    inbox->addWidget(listArea, 1);
    auto &documents = Get::find<DocumentController>();
    connect(&documents, &DocumentController::loadingChanged, this, &AdminPage::showEmpty);
    QAbstractItemModel *rows = m_documentScreen->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &AdminPage::showEmpty);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &AdminPage::showEmpty);
    connect(rows, &QAbstractItemModel::modelReset, this, &AdminPage::showEmpty);
    showEmpty();
    row->addWidget(m_inPlaceDrawer, 1);
    row->addWidget(m_inboxColumn, 5);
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
    // Watches presses at the left edge without taking them (followEdgeDrag).
    qApp->installEventFilter(this);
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
    // The server's reports are read afresh for every shell (the drawer's
    // filter and the search stay as they were).
    auto &reports = Get::find<DocumentController>();
    m_searchField->setText(reports.searchText());
    reports.shellOpened();
    // The body is first laid out (and its console line written) when the page
    // gets its size.
}

void AdminPage::showEmpty()
{
    const auto &documents = Get::find<DocumentController>();
    const bool empty = documents.loading() == Loading::EMPTY && m_documentScreen->model()->rowCount() == 0;
    m_empty->setText(documents.mesajStatus() == 0 && documents.searchText().isEmpty()
            ? QStringLiteral("Hələ hesabat yoxdur")
            : QStringLiteral("Seçilən vəziyyətdə və ya axtarışda hesabat yoxdur"));
    m_empty->setVisible(empty);
}

void AdminPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto &documents = Get::find<DocumentController>();
    // The list read again comes back where it was, as far as its first page reaches.
    const int at = m_documentScreen->verticalScrollBar()->value();
    if (m_shownBefore && documents.shellOpened()) {
        if (at > 0) {
            auto *once = new QObject(this);
            connect(&documents, &DocumentController::loadingChanged, once, [this, once, at, &documents] {
                if (documents.loading() == Loading::LOADING)
                    return;
                QScrollBar *bar = m_documentScreen->verticalScrollBar();
                QTimer::singleShot(0, bar, [bar, at] { bar->setValue(qMin(at, bar->maximum())); });
                once->deleteLater();
            });
        }
    }
    m_shownBefore = true;
    // The entry of a page left (the settings menu, the charts) gives way to
    // the state the list shows.
    if (m_controller.currentIndex() != documents.mesajStatus())
        m_controller.setCurentIndex(documents.mesajStatus());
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
        m_inboxColumn->show();
        m_documentScreen->show();
        break;
    case BodyMode::Tiny:
        Console::line(QStringLiteral("Tiny"));
        m_inPlaceDrawer->hide();
        m_inboxColumn->hide();
        m_documentScreen->hide();
        break;
    case BodyMode::Phone:
        Console::line(QStringLiteral("Phone"));
        m_inPlaceDrawer->hide();
        m_inboxColumn->show();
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
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return followEdgeDrag(qobject_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// A drag that starts at the left edge opens the drawer; everything else at the
// edge belongs to what lies there (cards, the menu button, drawer entries).
// The press always goes through. Only once the pointer has moved far enough to
// the right is it a drag: the widget that took the press lets go without a
// click, the drawer opens, and the rest of that drag is swallowed.
bool AdminPage::followEdgeDrag(QWidget *receiver, QMouseEvent *event)
{
    if (!receiver || (receiver != this && !isAncestorOf(receiver)))
        return false;
    const QPointF global = event->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_swallowDrag = false;
        // A press that is passed on to a parent arrives again; the last one
        // to see it is the widget that took it.
        if (!m_drawerOpen && event->button() == Qt::LeftButton && mapFromGlobal(global).x() < kEdgeWidth) {
            m_edgePressReceiver = receiver;
            m_dragStartX = global.x();
        } else {
            m_edgePressReceiver = nullptr;
        }
        return false;
    case QEvent::MouseMove:
        if (m_swallowDrag)
            return true;
        if (!m_edgePressReceiver || !event->buttons().testFlag(Qt::LeftButton)
            || global.x() - m_dragStartX <= kDragDistance)
            return false;
        {
            // Let go away from the widget: a release outside is no click.
            const QPointer<QWidget> pressed = m_edgePressReceiver;
            m_edgePressReceiver = nullptr;
            const QPointF outside(-1e5, -1e5);
            QMouseEvent letGo(QEvent::MouseButtonRelease, outside, pressed->mapToGlobal(outside), Qt::LeftButton,
                              Qt::NoButton, event->modifiers());
            QCoreApplication::sendEvent(pressed, &letGo);
        }
        m_swallowDrag = true;
        openDrawer();
        return true;
    case QEvent::MouseButtonRelease:
        m_edgePressReceiver = nullptr;
        if (m_swallowDrag) {
            m_swallowDrag = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}
