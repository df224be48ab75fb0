/*
 * Writes text lines to standard output and, when a sink is set, hands each line to it first.
 * ConsoleCapture uses setSink to collect lines while it lives and puts the former sink back
 * afterwards, so nested captures must end in reverse order.
 */
#include "core/log/Console.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcNet, "ncrdesk.net")
Q_LOGGING_CATEGORY(lcCatalogue, "ncrdesk.catalogue")
Q_LOGGING_CATEGORY(lcApp, "ncrdesk.app")

namespace {
Console::Sink &sink()
{
    static Console::Sink s;
    return s;
}
} // namespace

void Console::line(const QString &text)
{
    if (sink())
        sink()(text);
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Console::lines(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    if (sink())
        for (const QString &t : texts)
            sink()(t);
    // The batch is joined so that it goes out in one write and one flush.
    QByteArray utf8;
    for (const QString &t : texts) {
        utf8 += t.toUtf8();
        utf8 += '\n';
    }
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fflush(stdout);
}

void Console::uncaught(const QString &description)
{
    line(QStringLiteral("Unhandled error: ") + description);
}

Console::Sink Console::setSink(Sink s)
{
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

ConsoleCapture::ConsoleCapture()
{
    // The sink holds this, so the capture must stay at its address while installed.
    m_previous = Console::setSink([this](const QString &l) { lines << l; });
}

ConsoleCapture::~ConsoleCapture()
{
    Console::setSink(std::move(m_previous));
}
