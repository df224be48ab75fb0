#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// The console of trace lines: the fixed diagnostic lines the screens and
// controllers write, and the report of errors nobody caught. Lines go to
// standard output; tests install a sink to read them back.
namespace Console {
void line(const QString &text);
// Many lines at once, in order, with one write (long traces stay cheap).
void lines(const QStringList &texts);
// An error no caller handles: written as "Unhandled error: <description>".
void uncaught(const QString &description);

using Sink = std::function<void(const QString &)>;
// Installs a sink that receives every line (nullptr removes it). Returns the old one.
Sink setSink(Sink sink);
} // namespace Console

// Collects console lines for the lifetime of the object (tests).
class ConsoleCapture final
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    QStringList lines;

private:
    Console::Sink m_previous;
};
