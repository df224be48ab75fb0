#include "ServerConfigFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QMap>
#include <QStringDecoder>

namespace ServerConfigFile {

namespace {

constexpr qint64 kMaxFileBytes = 1024 * 1024;

bool isOptionName(QStringView name)
{
    if (name.isEmpty() || name.startsWith(u'-'))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-')
            return false;
    }
    return true;
}

// True, false, or nothing for a word that is neither.
std::optional<bool> switchValue(const QString &value)
{
    const QString v = value.toLower();
    if (v.isEmpty() || v == u"true" || v == u"yes" || v == u"on" || v == u"1")
        return true;
    if (v == u"false" || v == u"no" || v == u"off" || v == u"0")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<QStringList> read(const QString &path, QCommandLineParser &parser, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("%1: larger than %2 bytes, not a configuration file").arg(path).arg(kMaxFileBytes);
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError()) {
        *error = QStringLiteral("%1: not UTF-8 text").arg(path);
        return std::nullopt;
    }

    // The parser is used only to ask whether one argument parses; the caller
    // parses the whole list afterwards.
    const QString program = QStringLiteral("ncrdesk-server");
    QStringList arguments;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const auto failAt = [&](const QString &reason) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(reason);
            return std::nullopt;
        };
        const qsizetype equals = line.indexOf(u'=');
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed();
        QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!isOptionName(name))
            return failAt(QStringLiteral("\"%1\" is not an option name (write `name = value`, the long option "
                                         "without its dashes)")
                              .arg(name));
        if (name == u"config" || name == u"help" || name == u"help-all" || name == u"version" || name.size() == 1)
            return failAt(QStringLiteral("\"%1\" cannot be set in the configuration file").arg(name));

        const QString bare = QStringLiteral("--") + name;
        if (parser.parse({ program, bare })) {
            // A switch: it parses without a value.
            const std::optional<bool> on = switchValue(value);
            if (!on)
                return failAt(
                    QStringLiteral("\"%1\" is a switch: write it alone, or `%1 = true` / `%1 = false`").arg(name));
            if (*on)
                arguments.append(bare);
            continue;
        }
        if (equals < 0 || value.isEmpty())
            return failAt(QStringLiteral("\"%1\" needs a value: `%1 = VALUE`").arg(name));
        const QString argument = bare + u'=' + value;
        if (!parser.parse({ program, argument }))
            return failAt(parser.errorText());
        arguments.append(argument);
    }
    return arguments;
}

std::optional<QStringList> withFileOptions(
    QCommandLineParser &parser, const QCommandLineOption &configOption, const QStringList &commandLine, QString *error)
{
    if (commandLine.isEmpty() || !parser.parse(commandLine) || !parser.isSet(configOption))
        return commandLine;
    const QString path = parser.value(configOption);
    std::optional<QStringList> fileArguments = read(path, parser, error);
    if (!fileArguments)
        return std::nullopt;
    return QStringList { commandLine.constFirst() } + *fileArguments + commandLine.mid(1);
}

namespace {
// name -> last value ("" for a switch); positional arguments are not options.
QMap<QString, QString> lastValues(const QStringList &arguments)
{
    QMap<QString, QString> values;
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        const qsizetype equals = argument.indexOf(u'=');
        values.insert(argument.mid(2, equals < 0 ? -1 : equals - 2), equals < 0 ? QString() : argument.mid(equals + 1));
    }
    return values;
}
} // namespace

QStringList changedOptions(const QStringList &before, const QStringList &after)
{
    const QMap<QString, QString> old = lastValues(before);
    const QMap<QString, QString> now = lastValues(after);
    QStringList changed;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (!now.contains(it.key()) || now.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!old.contains(it.key()))
            changed.append(it.key());
    }
    changed.sort();
    return changed;
}

} // namespace ServerConfigFile
