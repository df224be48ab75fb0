/*
 * Picks one of five contents by the widget's own size and checks the choice again on each resize.
 * A content is built when its size class first comes up and then kept, so switching back shows the
 * same widgets. The constructor already chooses once, before any resize.
 */
#include "ui/common/ResponsiveChooser.h"

#include <QPointer>
#include <QResizeEvent>
#include <QStackedLayout>

#include <memory>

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

ResponsiveLayout::Chooser::Factory ResponsiveLayout::Chooser::shared(Factory build)
{
    // Copies of the returned function share this pointer, so the classes given one get the same
    // widget. It turns null if the widget is deleted, and the next call builds anew.
    auto built = std::make_shared<QPointer<QWidget>>();
    return [build = std::move(build), built]() -> QWidget * {
        if (!*built)
            *built = build ? build() : new QWidget;
        return built->data();
    };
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
    // The class value indexes both arrays, so the enumerators must follow the order of the
    // constructor's factories.
    const auto i = static_cast<size_t>(c);
    if (!m_built[i]) {
        m_built[i] = m_factories[i] ? m_factories[i]() : new QWidget;
        if (m_stack->indexOf(m_built[i]) < 0) // not already there for another class
            m_stack->addWidget(m_built[i]);
    }
    // Read after addWidget(): the first widget added becomes current by itself, so the initial
    // content emits no switch.
    QWidget *previous = m_stack->currentWidget();
    m_shown = c;
    m_stack->setCurrentWidget(m_built[i]);
    if (previous && previous != m_built[i])
        Q_EMIT contentSwitched(previous, m_built[i]);
}
