#include "xlsx/XmlWriter.h"

namespace xlsx {

namespace {
// Characters XML 1.0 cannot carry; the spreadsheet format spells them _xHHHH_.
bool isForbiddenControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

QString hex4(char16_t c)
{
    return QStringLiteral("_x") + QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('_');
}

// A literal "_xHHHH_" in the text would be read back as an escape: protect its underscore.
bool startsEscapeLike(QStringView text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = text[k].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

QString escape(QStringView text, bool attribute)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'\r': out += QLatin1String("&#xD;"); break;
        case u'"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'\n':
            out += attribute ? QLatin1String("&#xA;") : QLatin1String("\n");
            break;
        case u'\t':
            out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t");
            break;
        default:
            if (isForbiddenControl(c))
                out += hex4(c);
            else if (c == u'_' && startsEscapeLike(text, i))
                out += QLatin1String("_x005F_");
            else
                out += QChar(c);
        }
    }
    return out;
}
} // namespace

XmlWriter::XmlWriter()
{
    m_out.reserve(4096);
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

QString XmlWriter::escapeText(QStringView text) { return escape(text, false); }
QString XmlWriter::escapeAttribute(QStringView text) { return escape(text, true); }

void XmlWriter::openTag(QStringView name, const Attributes &attributes)
{
    m_out += '<';
    append(name);
    for (const auto &[key, value] : attributes) {
        m_out += ' ';
        append(key);
        m_out += "=\"";
        append(escapeAttribute(value));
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
    append(escapeText(content));
}

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace xlsx
