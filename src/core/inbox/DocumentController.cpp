#include "core/inbox/DocumentController.h"

#include "core/inbox/AllMesaj.h"

DocumentController::DocumentController()
    : m_mesajList(AllMesaj::mesajList(0))
{
}

DocumentController::DocumentController(QByteArray document)
    : m_document(std::move(document))
    , m_mesajList(AllMesaj::mesajList(0, m_document))
{
}

void DocumentController::editMesajList(int mesajStatus)
{
    m_mesajList = m_document.isEmpty() ? AllMesaj::mesajList(mesajStatus) : AllMesaj::mesajList(mesajStatus, m_document);
    Q_EMIT update();
}
