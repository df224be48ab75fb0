#pragma once

#include "core/inbox/TestMesaj.h"
#include "core/registry/Controller.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The report inbox: the messages the report list shows, refiltered by the
// drawer of the admin shell.
class DocumentController final : public Controller
{
    Q_OBJECT
public:
    // Filled at once with every built-in message.
    DocumentController();
    // Reads from another message document (the benchmark's generated one).
    explicit DocumentController(QByteArray document);

    const QList<TestMesaj> &mesajList() const { return m_mesajList; }
    // Refills the list with the messages of one workflow state (0 = all) and notifies.
    void editMesajList(int mesajStatus);

private:
    std::optional<QList<TestMesaj>> m_document; // decoded once; absent: the built-in document
    QList<TestMesaj> m_mesajList;
};
