#pragma once

#include "core/registry/Controller.h"

#include <QStringList>

// Choices of the permission dialog's three drop-down lists. Lives in the
// registry for the whole run.
class PermisiionController final : public Controller
{
    Q_OBJECT
public:
    explicit PermisiionController(QObject *parent = nullptr);

    QString user() const { return _user; }
    QStringList userList() const { return _userList; }
    QString status() const { return _status; }
    QStringList statusList() const { return _statusList; }
    QString vision() const { return _vision; }
    QStringList visionList() const { return _visionList; }

    // Each setter stores the chosen entry and redraws the listeners.
    void setUser(const QString &value);
    void setStatus(const QString &value);
    void setVision(const QString &value);

private:
    QString _user;
    QStringList _userList;
    QString _status;
    QStringList _statusList;
    QString _vision;
    QStringList _visionList;
};
