#pragma once

#include "core/registry/Controller.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

// Maps each controller type to a factory. The first lookup of a type builds
// its controller; every later lookup yields the same object for the run.
class ControllerRegistry final
{
public:
    using Factory = std::function<Controller *()>;

    static ControllerRegistry &instance();

    template <typename T>
    void put(std::function<T *()> factory, const char *typeName)
    {
        putFactory(std::type_index(typeid(T)), [f = std::move(factory)]() -> Controller * { return f(); },
                   typeName);
    }

    template <typename T>
    void put(const char *typeName)
    {
        put<T>([] { return new T; }, typeName);
    }

    // Yields the controller of type T, building it on first use. Throws
    // std::logic_error naming the type when T was never registered.
    template <typename T>
    T &find()
    {
        return static_cast<T &>(findController(std::type_index(typeid(T)), typeid(T).name()));
    }

    // The built controller of T, or nullptr when it has not been built yet.
    template <typename T>
    T *builtOrNull() const
    {
        return static_cast<T *>(builtController(std::type_index(typeid(T))));
    }

    bool isRegistered(std::type_index type) const;
    QStringList registeredNames() const; // in registration order
    QStringList builtNames() const;      // in registration order

    // Drops every controller and factory (tests start from a clean registry).
    void reset();

    ControllerRegistry() = default;
    ~ControllerRegistry();
    Q_DISABLE_COPY_MOVE(ControllerRegistry)

private:
    struct Entry
    {
        std::type_index type;
        QString name;
        Factory factory;
        std::unique_ptr<Controller> built;
    };

    void putFactory(std::type_index type, Factory factory, const char *typeName);
    Controller &findController(std::type_index type, const char *rawName);
    Controller *builtController(std::type_index type) const;

    std::vector<Entry> m_entries;
};

// Shorthand used by screens: Get::find<SectionController>().
namespace Get {
template <typename T>
T &find()
{
    return ControllerRegistry::instance().find<T>();
}
} // namespace Get
