#pragma once

#include "core/registry/Controller.h"

#include <QStringList>

// Choice of the add-under-section dialog's "Üst bölmə" drop-down list. Lives
// in the registry for the whole run.
class UnderSectionController final : public Controller
{
    Q_OBJECT
public:
    explicit UnderSectionController(QObject *parent = nullptr);

    QString upperSection() const { return _upperSection; }
    QStringList upperSectionList() const { return _upperSectionList; }

    // Stores the chosen upper section and redraws the listeners.
    void setUser(const QString &value);

private:
    QString _upperSection;
    QStringList _upperSectionList;
};
