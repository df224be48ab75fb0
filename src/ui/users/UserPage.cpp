#include "ui/users/UserPage.h"

#include "core/inbox/DocumentController.h"
#include "core/network/ProjectNetworkManager.h"
#include "core/outbox/LocalReports.h"
#include "core/outbox/ReportOutbox.h"
#include "core/registry/ControllerRegistry.h"
#include "core/signin/ServerSignInLookup.h"
#include "core/signin/Session.h"
#include "ui/common/AppConstantsColor.h"
#include "ui/common/Icons.h"
#include "ui/common/Navigator.h"
#include "ui/inbox/DocumentListModel.h"
#include "ui/inbox/DocumentScreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

UserPage::UserPage(QWidget *parent)
    : UserPage(Get::find<DocumentController>().client(), parent)
{ }

UserPage::UserPage(ReportsClient *client, QWidget *parent)
    : QWidget(parent)
    , m_controller(new DocumentController(client))
    , m_newReport(new QPushButton(QStringLiteral("Yeni uyğunsuzluq"), this))
    , m_profile(new QToolButton(this))
    , m_logout(new QToolButton(this))
{
    setObjectName(QStringLiteral("userPage"));
    m_controller->setParent(this);
    // Without a session there are no own reports to show (the sample
    // messages are the office's, not this user's).
    m_controller->setSamplesWithoutSession(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppConstantsColor::brandNavy());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("userPageBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 10, 12, 10);
    auto *title = new QLabel(QStringLiteral("Mənim sənədlərim"), bar);
    title->setObjectName(QStringLiteral("userPageTitleLabel"));
    title->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    // On a narrow window the title gives way to the buttons.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(0);
    barLayout->addWidget(title, 1);
    m_newReport->setObjectName(QStringLiteral("newReportButton"));
    m_newReport->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 14px; border-radius: 4px; }")
            .arg(AppConstantsColor::confirmGreen().name()));
    barLayout->addWidget(m_newReport);
    const auto iconButton = [](QToolButton *b, Icons::Glyph glyph, const QString &objectName, const QString &name) {
        b->setObjectName(objectName);
        b->setAutoRaise(true);
        b->setIcon(Icons::icon(glyph, Qt::white, 48));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(name);
        b->setAccessibleName(name);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setCursor(Qt::PointingHandCursor);
    };
    iconButton(m_profile, Icons::PersonCircle, QStringLiteral("profileButton"), QStringLiteral("Profil"));
    iconButton(m_logout, Icons::Logout, QStringLiteral("logoutButton"), QStringLiteral("Çıxış"));
    barLayout->addWidget(m_profile);
    barLayout->addWidget(m_logout);
    // The profile is the server's record of the person; a desk signed in
    // from its directory file has none to show.
    m_profile->setVisible(ProjectNetworkManager::instance().session()->throughServer());
    layout->addWidget(bar);
    // The list and, over it while the user has no report, a line that says
    // so instead of an empty blue page.
    auto *area = new QWidget(this);
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    m_screen = new DocumentScreen(*m_controller, false, area);
    stack->addWidget(m_screen, 0, 0);
    // The reports this person queued here and the server does not have yet
    // head the list, marked as the inbox marks them; "İndi göndər" tries them now.
    ReportOutbox &outbox = LocalReports::instance().outbox();
    const QString account
        = ProjectNetworkManager::exists() ? ProjectNetworkManager::instance().session()->mail() : QString();
    m_screen->listModel()->showOwnOutbox(outbox, account);
    m_sendNow = new QPushButton(QStringLiteral("İndi göndər"), bar);
    m_sendNow->setObjectName(QStringLiteral("sendNowButton"));
    m_sendNow->setToolTip(QStringLiteral("Göndərilməyən hesabatlarınızı indi göndər"));
    m_sendNow->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; padding: 8px 14px; border-radius: 4px; }")
            .arg(AppConstantsColor::pendingAmber().name()));
    barLayout->insertWidget(1, m_sendNow);
    connect(m_sendNow, &QPushButton::clicked, &outbox, &ReportOutbox::sendNow);
    connect(&outbox, &ReportOutbox::delivered, m_controller, [this] { m_controller->editMesajList(0); });
    m_empty = new QLabel(QStringLiteral("Hələ hesabat yoxdur"), area);
    m_empty->setObjectName(QStringLiteral("userPageEmptyLabel"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: white; padding: 12px; background: transparent; }"));
    stack->addWidget(m_empty, 0, 0);
    m_empty->raise();
    layout->addWidget(area, 1);
    const auto showEmpty = [this] {
        const bool waiting = m_screen->listModel()->pendingCount() > 0;
        m_empty->setVisible(m_controller->loading() == Loading::EMPTY && !waiting);
        m_sendNow->setVisible(waiting);
    };
    connect(m_controller, &DocumentController::loadingChanged, this, showEmpty);
    connect(m_screen->listModel(), &QAbstractItemModel::modelReset, this, showEmpty);
    showEmpty();

    connect(m_newReport, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(Route::NewReport);
    });
    connect(m_profile, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->push(Route::Profile);
    });
    connect(m_logout, &QToolButton::clicked, this, [this] {
        // As the admin shell's logout: the session ends on the server and
        // here, also when the server cannot be reached.
        ProjectNetworkManager &network = ProjectNetworkManager::instance();
        ServerSignInLookup::logout(*network.client(), *network.session());
        if (Navigator *nav = Navigator::of(this))
            nav->clearAndShow(Route::SignIn);
    });
}

void UserPage::showEvent(QShowEvent *event)
{
    // The own reports are read when the page shows, and again on every return
    // to it (a report filed meanwhile appears).
    m_controller->editMesajList(0);
    m_loaded = true;
    QWidget::showEvent(event);
}
