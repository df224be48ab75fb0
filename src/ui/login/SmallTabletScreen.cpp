/*
 * Builds a white screen with the logo on a navy band in the upper half and the form on a second
 * navy panel in the lower half. The constructor sets up the widget tree with zero sizes, then
 * updateSizes derives the logo height, insets and form sizes from the window, and a resize derives
 * them again.
 */
#include "ui/login/SmallTabletScreen.h"

#include "ui/common/ResponsiveChooser.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/LoginPageSvg.h"
#include "ui/login/NavyPanel.h"

#include <QVBoxLayout>

SmallTabletScreen::SmallTabletScreen(QWidget *parent)
    : QWidget(parent)
    , m_band(new NavyPanel(NavyPanel::Shape::ClipperBand))
    , m_logo(new LoginPageSvg(0))
    , m_lower(new QWidget)
    , m_lowerLayout(new QVBoxLayout(m_lower))
    , m_panel(new NavyPanel(NavyPanel::Shape::DiagonalRounded))
    , m_form(new LoginPageForm(0, 0, 0, 0, 0))
{
    setObjectName(QStringLiteral("smallTabletScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_band->setObjectName(QStringLiteral("logoBand"));
    m_band->setContent(m_logo, NavyPanel::Placement::Top);
    m_panel->setObjectName(QStringLiteral("formPanel"));
    m_panel->setContent(m_form, NavyPanel::Placement::CentreVertically);
    m_lowerLayout->addWidget(m_panel);

    // Two equal halves whatever their contents ask for.
    m_band->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_lower->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The equal stretch factors halve the height only because both size policies ignore the size
    // hints.
    layout->addWidget(m_band, 1);
    layout->addWidget(m_lower, 1);
    updateSizes();
}

void SmallTabletScreen::updateSizes()
{
    const QSizeF win = ResponsiveLayout::windowSize(this);
    const qreal w = win.width();
    const qreal h = win.height();
    // In a window 1000 high the logo gets 300; the insets below become 100 at the sides and 60 at
    // top and bottom.
    m_logo->setLogoHeight(0.3 * h);
    // The side insets follow the window height, not its width.
    m_lowerLayout->setContentsMargins(qRound(0.1 * h), qRound(0.06 * h), qRound(0.1 * h), qRound(0.06 * h));
    m_form->setSizes({0.07 * h, 0.75 * w, 0.03 * w, 0.03 * w, 0.03 * h});
}

void SmallTabletScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSizes();
}
