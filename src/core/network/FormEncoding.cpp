/*
 * Builds the text of a form post from name and value pairs. encode() joins the fields with '&' in
 * list order, repeated names included, and sends names and values alike through encodeValue(),
 * which escapes UTF-8 bytes rather than characters.
 */
#include "core/network/FormEncoding.h"

namespace {
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}
} // namespace

QByteArray FormEncoding::encodeValue(const QString &value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            // The unsigned cast keeps bytes above 0x7F from becoming negative table positions: 'ə'
            // is C9 99 in UTF-8 and comes out as %C9%99.
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray FormEncoding::encode(const FormFields &fields)
{
    QByteArray out;
    bool first = true;
    for (const auto &[name, value] : fields) {
        if (!first)
            out.append('&');
        first = false;
        out.append(encodeValue(name));
        // A present but empty value still gets its '=', so it stays distinct from an absent one.
        if (value) {
            out.append('=');
            out.append(encodeValue(*value));
        }
    }
    return out;
}
