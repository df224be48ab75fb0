/*
 * Keeps one factory per route and builds screens on demand; a missing or empty factory yields
 * nullptr.
 */
#include "ui/common/Routes.h"

Routes &Routes::set(Route route, Factory factory)
{
    m_factories[route] = std::move(factory);
    return *this;
}

QWidget *Routes::make(Route route) const
{
    const auto it = m_factories.find(route);
    return it != m_factories.end() && it->second ? it->second() : nullptr;
}
