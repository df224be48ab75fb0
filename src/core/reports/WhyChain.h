#pragma once

#include <QList>
#include <QStringList>

// The root cause's "Niyə?" answers: each builds on the one before, so the
// chain is the answers up to the first unanswered one, and the next field
// opens only once the one before it is answered.
struct WhyChain
{
    // The answers as they go to the server: trimmed, up to the first empty one.
    static QStringList answers(const QStringList &typed);
    // Which of the typed fields take typing: the first, each after an
    // answered one, and any that still holds text.
    static QList<bool> open(const QStringList &typed);
};
