#pragma once

#include "core/registry/Controller.h"

#include <QStringList>

// Choices of the add-worker dialog's two drop-down lists. Lives in the
// registry for the whole run, so a reopened dialog shows the last choices.
class WorkerController final : public Controller
{
    Q_OBJECT
public:
    explicit WorkerController(QObject *parent = nullptr);

    QString position() const { return _position; }
    QStringList positionList() const { return _positionList; }
    QString section() const { return _section; }
    QStringList sectionList() const { return _sectionList; }

    // "Vəzifə" drop-down: stores the choice and redraws the listeners.
    void setApplies(const QString &value);
    // "Bölmə" drop-down: stores the choice and redraws the listeners.
    void setBolme(const QString &value);

private:
    QString _position;
    QStringList _positionList;
    QString _section;
    QStringList _sectionList;
};
