#pragma once

#include "core/inbox/TestMesaj.h"

#include <QAbstractListModel>

class DocumentController;

// The report list's rows: the messages DocumentController holds now. Resets
// whenever the controller notifies; grows as pages of the server's reports
// arrive.
class DocumentListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DocumentListModel(DocumentController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The server's reports come a page at a time as the view scrolls.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The message of a valid row.
    const TestMesaj &mesaj(int row) const;
    DocumentController &controller() const { return m_controller; }

private:
    DocumentController &m_controller;
};
