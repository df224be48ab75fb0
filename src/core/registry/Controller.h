#pragma once

#include <QObject>

// Base of every controller held by the registry. A controller owns data and
// choices; screens listen to `update` and redraw what the controller holds.
class Controller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Controller() override = default;

Q_SIGNALS:
    // Emitted (called) by the controller whenever a listening region must
    // redraw. Listeners connect to &Controller::update with a context object.
    void update();
};
