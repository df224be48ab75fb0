/*
 * Polls the client's pending count while events run, so replies can arrive.
 */
#include "support/ClientWait.h"

#include "core/network/HttpClient.h"

#include <QTest>

bool ClientWait::settled(const HttpClient *client, int timeoutMs)
{
    return QTest::qWaitFor([client] { return client->pending() == 0; }, timeoutMs);
}
