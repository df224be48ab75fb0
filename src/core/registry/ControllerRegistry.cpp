/*
 * Keeps one entry per controller type and builds the controller when it is first looked up. A type
 * must be registered before it is found, and the order of m_entries decides the order of the name
 * lists and of destruction. The list has no lock, so it is to be used by one thread at a time.
 */
#include "core/registry/ControllerRegistry.h"

#include <QStringList>

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

ControllerRegistry::~ControllerRegistry() = default;

void ControllerRegistry::putFactory(std::type_index type, Factory factory, const char *typeName)
{
    for (auto &e : m_entries) {
        if (e.type == type) {
            // One entry per type: a second registration replaces the factory
            // but never a controller that already exists.
            e.factory = std::move(factory);
            // The first name and position stay. The new factory matters only if the controller is
            // not built yet.
            return;
        }
    }
    m_entries.push_back(Entry{type, QString::fromLatin1(typeName), std::move(factory), nullptr});
}

Controller &ControllerRegistry::findController(std::type_index type, const char *rawName)
{
    for (auto &e : m_entries) {
        if (e.type == type) {
            // The factory must return an object, and it may look up other types. It must not
            // register new ones, since a growing m_entries would invalidate e, nor look up its own
            // type, which is still unbuilt and would recurse.
            if (!e.built)
                e.built.reset(e.factory());
            return *e.built;
        }
    }
    throw std::logic_error(std::string("controller type not registered: ") + rawName);
}

Controller *ControllerRegistry::builtController(std::type_index type) const
{
    for (const auto &e : m_entries)
        if (e.type == type)
            return e.built.get();
    return nullptr;
}

bool ControllerRegistry::isRegistered(std::type_index type) const
{
    for (const auto &e : m_entries)
        if (e.type == type)
            return true;
    return false;
}

QStringList ControllerRegistry::registeredNames() const
{
    QStringList names;
    for (const auto &e : m_entries)
        names << e.name;
    return names;
}

QStringList ControllerRegistry::builtNames() const
{
    QStringList names;
    for (const auto &e : m_entries)
        if (e.built)
            names << e.name;
    return names;
}

void ControllerRegistry::reset()
{
    // Controllers may reach the registry while being destroyed; destroy them
    // newest first, then forget the factories.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        it->built.reset();
    // Cleared last so that lookups made during destruction still find their entries.
    m_entries.clear();
}
