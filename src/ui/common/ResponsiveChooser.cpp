#include "ui/common/ResponsiveChooser.h"

#include <QResizeEvent>
#include <QStackedLayout>

QSizeF ResponsiveLayout::windowSize(const QWidget *place)
{
    const QWidget *w = place ? place->window() : nullptr;
    return w ? QSizeF(w->size()) : QSizeF();
}

ResponsiveLayout::Chooser::Chooser(Factory tiny, Factory phone, Factory smallTablet, Factory largeTablet,
                                   Factory computer, QWidget *parent)
    : QWidget(parent)
    , m_factories{std::move(tiny), std::move(phone), std::move(smallTablet), std::move(largeTablet),
                  std::move(computer)}
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("responsiveLayout"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    choose(size());
}

QWidget *ResponsiveLayout::Chooser::shownContent() const
{
    return m_built[static_cast<size_t>(m_shown)];
}

void ResponsiveLayout::Chooser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose(event->size());
}

void ResponsiveLayout::Chooser::choose(QSize size)
{
    const SizeClass c = ResponsiveLayout::choose(size.width(), size.height());
    const auto i = static_cast<size_t>(c);
    if (!m_built[i]) {
        m_built[i] = m_factories[i] ? m_factories[i]() : new QWidget;
        m_stack->addWidget(m_built[i]);
    }
    m_shown = c;
    m_stack->setCurrentWidget(m_built[i]);
}
