#pragma once

#include <QAbstractListModel>

class NewDiscrepancyController;

// The persons the add-person dialog offers (the controller's filtered
// persons), one row each, named by the person's name. Redrawn at every
// update of the controller, so a search over thousands of workers costs one
// model reset, not a widget per person.
class PersonListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    PersonListModel(NewDiscrepancyController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Reads the controller's offered persons again.
    void reload();

private:
    NewDiscrepancyController &m_controller;
    qsizetype m_rows = 0;
};
