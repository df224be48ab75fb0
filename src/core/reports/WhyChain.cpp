/*
 * Works out which answers of the chain count and which fields are open, walking them in order.
 */
#include "core/reports/WhyChain.h"

QStringList WhyChain::answers(const QStringList &typed)
{
    QStringList chain;
    for (const QString &why : typed) {
        const QString text = why.trimmed();
        // Stops rather than skips: "a", " ", "c" gives only "a".
        if (text.isEmpty())
            break;
        chain << text;
    }
    return chain;
}

QList<bool> WhyChain::open(const QStringList &typed)
{
    QList<bool> open;
    bool previousAnswered = true;
    for (const QString &why : typed) {
        // Uses the untrimmed text, so a field holding only spaces stays editable although it does
        // not open the next one.
        open << (previousAnswered || !why.isEmpty());
        previousAnswered = !why.trimmed().isEmpty();
    }
    return open;
}
