#include "core/signin/UserDirectory.h"

#include "core/settings/AppSettings.h"
#include "core/signin/SigninLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype skipSpace(const QByteArray &b, qsizetype i)
{
    while (i < b.size() && isSpace(b.at(i)))
        ++i;
    return i;
}

// End (one past) of the JSON value starting at i. The document has already
// been validated, so only strings and nesting need care.
qsizetype valueEnd(const QByteArray &b, qsizetype i)
{
    // For {"a":"]"} starting at 0, the bracket inside the string is ignored and the closing brace
    // brings depth back to 0, giving 9. For a bare 12 followed by a comma the result is 2, the
    // comma's own position.
    int depth = 0;
    bool inString = false;
    for (; i < b.size(); ++i) {
        const char c = b.at(i);
        if (inString) {
            // Steps over the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0)
                return i; // closing bracket of the enclosing array
            if (--depth == 0)
                return i + 1;
        } else if (depth == 0 && (c == ',' || isSpace(c)))
            return i;
    }
    return i;
}

// A UTF-8 byte order mark, as Windows PowerShell 5.1 and "UTF-8 with BOM"
// editors write it. The JSON reader skips it; the byte ranges must too.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

qsizetype textStart(const QByteArray &b)
{
    return b.startsWith(kByteOrderMark) ? 3 : 0;
}

// Qt's JSON reader drops U+FEFF at the start of a string: a key "\uFEFFmail"
// written out raw reads as "mail" (one object can then hold "mail" twice) and
// an address of only that character reads as "". Handed to it escaped, the
// character stays, so the tool and the sign-in see what the file says.
QByteArray escapeMarksInStrings(const QByteArray &b)
{
    const qsizetype start = textStart(b);
    if (b.indexOf(kByteOrderMark, start) < 0)
        return b;
    QByteArray out = b.left(start);
    out.reserve(b.size() + 8);
    bool inString = false;
    for (qsizetype i = start; i < b.size(); ++i) {
        const char c = b.at(i);
        if (inString && c == '\\' && i + 1 < b.size()) {
            out += c;
            out += b.at(++i);
            continue;
        }
        if (c == '"')
            inString = !inString;
        else if (inString && c == kByteOrderMark[0] && b.mid(i, 3) == kByteOrderMark) {
            out += "\\ufeff";
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

QJsonDocument decodeJson(const QByteArray &bytes, QJsonParseError *error)
{
    return QJsonDocument::fromJson(escapeMarksInStrings(bytes), error);
}

// The value is wrapped in an array because a QJsonDocument holds only an array or object at the
// top; cutting the first and last byte then removes the brackets.
QByteArray jsonValueText(const QJsonValue &value)
{
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}
} // namespace

bool UserDirectory::read(const QString &path)
{
    m_entries.clear();
    m_objects.clear();
    m_bytes.clear();
    // Kept separately so that a missing file can be told from one that exists but is unusable.
    m_exists = QFileInfo::exists(path);
    if (!m_exists) {
        m_error = QStringLiteral("the file does not exist");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the file cannot be read: ") + file.errorString();
        return false;
    }
    return parse(file.readAll());
}

bool UserDirectory::parse(const QByteArray &bytes)
{
    m_bytes = bytes;
    const bool ok = reparse();
    // From here on m_intended changes only through the edits, not through reparse(); that
    // independence is what makes the comparison before saving meaningful.
    m_intended = m_parsed;
    return ok;
}

void UserDirectory::clear()
{
    // An empty array with its bracket on a second line, so the first append() gives one entry per
    // line.
    m_bytes = QByteArrayLiteral("[\n]\n");
    reparse();
    m_intended = m_parsed;
}

bool UserDirectory::reparse()
{
    m_entries.clear();
    m_objects.clear();
    m_parsed = QJsonArray();
    m_error.clear();
    QJsonParseError err{};
    const QJsonDocument doc = decodeJson(m_bytes, &err);
    if (err.error != QJsonParseError::NoError) {
        m_error = QStringLiteral("not valid JSON (%1 at byte %2)").arg(err.errorString()).arg(err.offset);
        return false;
    }
    if (!doc.isArray()) {
        m_error = QStringLiteral("not a JSON array of users");
        return false;
    }
    const QJsonArray array = doc.array();
    m_parsed = array;
    qsizetype i = skipSpace(m_bytes, textStart(m_bytes)) + 1; // past '['
    for (qsizetype n = 0; n < array.size(); ++n) {
        i = skipSpace(m_bytes, i);
        if (n > 0 && i < m_bytes.size() && m_bytes.at(i) == ',')
            i = skipSpace(m_bytes, i + 1);
        Entry e;
        e.begin = i;
        e.end = valueEnd(m_bytes, i);
        i = e.end;
        const QJsonValue v = array.at(n);
        if (v.isObject()) {
            m_objects.append(v.toObject());
            e.user = TestUserModel::fromJson(v.toObject(), &e.problem);
        } else {
            m_objects.append(QJsonObject());
            e.problem = QStringLiteral("not a JSON object");
        }
        m_entries.append(e);
    }
    return true;
}

// Puts the three known keys first and keeps the others after them, so rewriting an entry for a new
// password does not drop fields the model does not know.
QByteArray UserDirectory::formatEntry(const QJsonObject &object)
{
    QByteArrayList parts;
    const QStringList first{QStringLiteral("mail"), QStringLiteral("password"), QStringLiteral("status")};
    for (const QString &key : first)
        if (object.contains(key))
            parts << jsonValueText(key) + ": " + jsonValueText(object.value(key));
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        if (!first.contains(it.key()))
            parts << jsonValueText(it.key()) + ": " + jsonValueText(it.value());
    return '{' + parts.join(", ") + '}';
}

void UserDirectory::append(const TestUserModel &user)
{
    QJsonObject o = user.toJson();
    const QByteArray text = formatEntry(o);
    if (m_entries.isEmpty()) {
        // In an array without entries, the first '[' and the last ']' are the array's own.
        // Whatever stood between them is replaced, and the text after the bracket is kept.
        const qsizetype open = m_bytes.indexOf('[');
        const qsizetype close = m_bytes.lastIndexOf(']');
        m_bytes = m_bytes.left(open + 1) + "\n  " + text + '\n' + m_bytes.mid(close);
    } else {
        // Inserted right after the last entry, ahead of the line break before ']', so the closing
        // bracket stays where it was.
        m_bytes.insert(m_entries.constLast().end, ",\n  " + text);
    }
    m_intended.append(o);
    reparse();
}

int UserDirectory::setPassword(const QString &mail, const QString &passwordHash)
{
    int changed = 0;
    // Runs backwards: a replacement shifts only the bytes behind it, so the ranges of the entries
    // still to visit stay right and one reparse() at the end is enough. Every entry with the
    // address is changed, and the result is their number.
    for (qsizetype n = m_entries.size() - 1; n >= 0; --n) {
        const Entry &e = m_entries.at(n);
        if (!e.problem.isEmpty() || e.user.mail != mail)
            continue;
        QJsonObject o = m_objects.at(n);
        o.insert(QStringLiteral("password"), passwordHash);
        m_bytes.replace(e.begin, e.end - e.begin, formatEntry(o));
        m_intended.replace(n, o);
        ++changed;
    }
    if (changed)
        reparse();
    return changed;
}

int UserDirectory::remove(const QString &mail)
{
    int removed = 0;
    for (qsizetype n = m_entries.size() - 1; n >= 0; --n) {
        const Entry &e = m_entries.at(n);
        if (!e.problem.isEmpty() || e.user.mail != mail)
            continue;
        qsizetype from = e.begin;
        qsizetype to = e.end;
        QByteArray replacement;
        // A sole entry has no comma to take along, so everything between the brackets becomes one
        // line break.
        if (m_entries.size() == 1) {
            from = m_bytes.indexOf('[') + 1;
            to = m_bytes.lastIndexOf(']');
            replacement = "\n";
        } else if (n + 1 < m_entries.size()) {
            // Removing B from [A, B, C] cuts from the start of B to the start of C and leaves [A,
            // C].
            to = m_entries.at(n + 1).begin; // this entry, its comma and the gap after it
        } else {
            from = m_entries.at(n - 1).end; // the comma before the last entry
        }
        m_bytes.replace(from, to - from, replacement);
        m_intended.removeAt(n);
        ++removed;
        // Needed inside the loop, unlike in setPassword(), because the cut depends on the
        // neighbours. If all of [A, B, C] match, B is the last entry once C is gone and must take
        // the comma before it. The reference e is no longer valid after this call.
        reparse();
    }
    return removed;
}

bool UserDirectory::readsBackAsIntended() const
{
    QJsonParseError err {};
    const QJsonDocument check = decodeJson(m_bytes, &err);
    // Compared as text: Qt's values can be equal in content but not in their
    // inner form, and then do not compare equal.
    return err.error == QJsonParseError::NoError && check.isArray()
        && QJsonDocument(check.array()).toJson(QJsonDocument::Compact)
        == QJsonDocument(m_intended).toJson(QJsonDocument::Compact);
}

bool UserDirectory::write(const QString &path)
{
    // The edits work on byte ranges; whatever went wrong there, a file that
    // does not read back as exactly the intended users must never replace the
    // one everybody signs in with.
    if (!readsBackAsIntended()) {
        m_error = QStringLiteral("the edited directory would not read back as the intended users; nothing was written");
        return false;
    }
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("cannot create the folder ") + dir;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // on the way leaves the existing directory as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (file.write(m_bytes) != m_bytes.size() || !file.commit()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool UserDirectory::installIfMissing(const QString &path, const QString &samplePath)
{
    // An existing file counts as success without being opened, so a damaged one is neither
    // reported nor overwritten here.
    if (QFileInfo::exists(path))
        return true;
    QFile sample(samplePath);
    UserDirectory dir;
    if (!sample.open(QIODevice::ReadOnly) || !dir.parse(sample.readAll())) {
        qCWarning(lcSignin).noquote() << "sample user directory" << samplePath << "cannot be read";
        return false;
    }
    // write() saves the sample's bytes as they were read, so its layout is carried over.
    if (!dir.write(path)) {
        qCWarning(lcSignin).noquote() << "user directory" << path << "cannot be created:" << dir.errorString();
        return false;
    }
    qCInfo(lcSignin).noquote() << "user directory" << path << "created from the sample directory";
    return true;
}

bool UserDirectory::installSampleAtDefault(const QString &samplePath)
{
    const AppSettings &settings = AppSettings::instance();
    const QString path = settings.userDirectoryPath();
    // Only the default location is filled from the sample. For a path chosen in the settings, the
    // result just says whether a file is there.
    if (path != settings.defaultValue(AppSettings::Key::UserDirectoryPath).toString())
        return QFileInfo::exists(path);
    return installIfMissing(path, samplePath);
}
