#include "core/inbox/DocumentController.h"

#include "core/inbox/AllMesaj.h"

DocumentController::DocumentController()
    : m_mesajList(AllMesaj::mesajList(0))
{
}

DocumentController::DocumentController(QByteArray document)
    : m_document(AllMesaj::decode(document))
    , m_mesajList(AllMesaj::mesajList(0, *m_document))
{
}

void DocumentController::editMesajList(int mesajStatus)
{
    m_mesajList = m_document ? AllMesaj::mesajList(mesajStatus, *m_document) : AllMesaj::mesajList(mesajStatus);
    Q_EMIT update();
}
