/*
 * Sets the logo and the form side by side in two halves of a white screen, with the form's panel
 * wrapped in a FadeSlideIn. The constructor builds the tree with zero sizes and calls updateSizes,
 * which sizes the logo, the insets and the form from the window; resizeEvent repeats that.
 */
#include "ui/login/WebTabletCompScreen.h"

#include "ui/common/ResponsiveChooser.h"
#include "ui/login/FadeSlideIn.h"
#include "ui/login/LoginPageForm.h"
#include "ui/login/LoginPageSvg.h"
#include "ui/login/NavyPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

WebTabletCompScreen::WebTabletCompScreen(QWidget *parent)
    : QWidget(parent)
    , m_left(new NavyPanel(NavyPanel::Shape::Plain))
    , m_logo(new LoginPageSvg(0))
    , m_right(new QWidget)
    , m_rightLayout(new QVBoxLayout(m_right))
    , m_panel(new NavyPanel(NavyPanel::Shape::Plain))
    , m_slide(new FadeSlideIn(m_panel, FadeSlideIn::Placement::Fill))
    , m_form(new LoginPageForm(0, 0, 0, 0, 0))
{
    setObjectName(QStringLiteral("webTabletCompScreen"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_left->setObjectName(QStringLiteral("logoPanel"));
    m_left->setContent(m_logo, NavyPanel::Placement::CentreVertically);
    m_panel->setObjectName(QStringLiteral("formPanel"));
    m_panel->setContent(m_form, NavyPanel::Placement::CentreVertically);
    // The slide wrapper goes into the layout in place of m_panel, which it was given when
    // constructed; m_panel must therefore stay declared before m_slide.
    m_rightLayout->addWidget(m_slide);

    // Two equal halves whatever their contents ask for.
    m_left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_left, 1);
    layout->addWidget(m_right, 1);
    updateSizes();
}

void WebTabletCompScreen::updateSizes()
{
    const QSizeF win = ResponsiveLayout::windowSize(this);
    const qreal w = win.width();
    const qreal h = win.height();
    m_logo->setLogoHeight(0.3 * h);
    // A 1200 by 800 window gives insets of 48 at the sides and 80 at top and bottom.
    m_rightLayout->setContentsMargins(qRound(0.04 * w), qRound(0.1 * h), qRound(0.04 * w), qRound(0.1 * h));
    m_form->setSizes({0.1 * h, 0.35 * w, 0.04 * w, 0.04 * w, 0.04 * h});
}

void WebTabletCompScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSizes();
}
