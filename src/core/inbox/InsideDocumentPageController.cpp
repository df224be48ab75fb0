/*
 * Toggles the header flag, logging the value it had before the change.
 */
#include "core/inbox/InsideDocumentPageController.h"

#include "core/log/Console.h"

void InsideDocumentPageController::changeHeaderChek()
{
    Console::line(m_headerChek ? QStringLiteral("true") : QStringLiteral("false"));
    m_headerChek = !m_headerChek;
    Q_EMIT update();
}
