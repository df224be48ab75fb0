/*
 * Appends UTF-8 markup to one growing buffer as the calls come in. No stack of open elements is
 * kept, so the caller has to match each start() with an end() of the same name. Attribute values
 * and text pass through appendEscaped(), which asks replacement() about each character and copies
 * the stretches in between whole. Element names and attribute keys are written as given, without
 * escaping.
 */
#include "xlsx/XmlWriter.h"

#include <QStringEncoder>

namespace xlsx {

namespace {
// Characters XML 1.0 cannot carry; the spreadsheet format spells them _xHHHH_.
bool isForbiddenControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

void appendHex4(QByteArray &out, char16_t c)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "_x";
    // Takes four bits at a time from the top: 0x001F gives 0, 0, 1, F and so _x001F_.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Digits[(c >> shift) & 0xF];
    out += '_';
}

// A literal "_xHHHH_" in the text would be read back as an escape: protect its underscore.
bool startsEscapeLike(QStringView text, qsizetype i)
{
    // An escape is seven characters long. The length test comes first because it guards the fixed
    // indexes up to i + 6.
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = text[k].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// What stands in the markup for `c` at `i`, or nullptr when it stands for itself.
const char *replacement(QStringView text, qsizetype i, bool attribute)
{
    switch (const char16_t c = text[i].unicode()) {
    case u'&': return "&amp;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    // Escaped in text too, since an XML parser turns a bare carriage return into a line feed.
    case u'\r': return "&#xD;";
    case u'"': return attribute ? "&quot;" : nullptr;
    // In an attribute a parser would turn a bare line feed or tab into a space; in text both
    // survive.
    case u'\n': return attribute ? "&#xA;" : nullptr;
    case u'\t': return attribute ? "&#x9;" : nullptr;
    // Only the underscore is replaced: _x0041_ becomes _x005F_x0041_, which reads back as the
    // original seven characters.
    case u'_': return startsEscapeLike(text, i) ? "_x005F_" : nullptr;
    default: return isForbiddenControl(c) ? "" : nullptr; // "": spelled _xHHHH_
    }
}
} // namespace

XmlWriter::XmlWriter()
{
    m_out.reserve(4096);
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

QString XmlWriter::escapeText(QStringView text)
{
    QByteArray out;
    appendEscaped(out, text, false);
    return QString::fromUtf8(out);
}

QString XmlWriter::escapeAttribute(QStringView text)
{
    QByteArray out;
    appendEscaped(out, text, true);
    return QString::fromUtf8(out);
}

void XmlWriter::appendUtf8(QByteArray &out, QStringView s)
{
    // Encoded in place: room for the worst case first, then cut to what was written.
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype at = out.size();
    out.resize(at + encoder.requiredSpace(s.size()));
    char *end = encoder.appendToBuffer(out.data() + at, s);
    // The encoder returns the end of what it wrote in this same buffer, so the difference is the
    // new length.
    out.truncate(end - out.constData());
}

void XmlWriter::appendEscaped(QByteArray &out, QStringView text, bool attribute)
{
    qsizetype run = 0; // start of the characters not yet written
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char *r = replacement(text, i, attribute);
        if (!r)
            continue;
        // For "a<b" this writes "a" at i = 1, then the entity follows, run moves to 2 and the call
        // after the loop writes "b".
        appendUtf8(out, text.sliced(run, i - run));
        if (*r)
            out += r;
        else
            appendHex4(out, text[i].unicode());
        run = i + 1;
    }
    appendUtf8(out, text.sliced(run));
}

void XmlWriter::openTag(QStringView name, const Attributes &attributes)
{
    m_out += '<';
    append(name);
    for (const auto &[key, value] : attributes) {
        m_out += ' ';
        append(key);
        m_out += "=\"";
        appendEscaped(m_out, value, true);
        m_out += '"';
    }
}

void XmlWriter::start(QStringView name, const Attributes &attributes)
{
    openTag(name, attributes);
    m_out += '>';
}

void XmlWriter::end(QStringView name)
{
    m_out += "</";
    append(name);
    m_out += '>';
}

void XmlWriter::empty(QStringView name, const Attributes &attributes)
{
    openTag(name, attributes);
    m_out += "/>";
}

void XmlWriter::element(QStringView name, const QString &content, const Attributes &attributes)
{
    start(name, attributes);
    text(content);
    end(name);
}

void XmlWriter::text(QStringView content)
{
    appendEscaped(m_out, content, false);
}

QString number(double value)
{
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 comes out as 0.3.
    return QString::number(value, 'g', 15);
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace xlsx
