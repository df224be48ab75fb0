#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <QList>
#include <utility>

namespace xlsx {

// A tiny streaming XML writer: UTF-8 output, no indentation, escaping done
// here so the part writers never build markup by hand.
class XmlWriter final
{
public:
    using Attribute = std::pair<QStringView, QString>;
    using Attributes = QList<Attribute>;

    XmlWriter();

    void start(QStringView name, const Attributes &attributes = {});
    void end(QStringView name);
    void empty(QStringView name, const Attributes &attributes = {});
    // <name attributes>text</name>
    void element(QStringView name, const QString &text, const Attributes &attributes = {});
    void text(QStringView text);

    const QByteArray &data() const { return m_out; }

    static QString escapeText(QStringView text);
    static QString escapeAttribute(QStringView text);

private:
    void openTag(QStringView name, const Attributes &attributes);
    void append(QStringView s) { appendUtf8(m_out, s); }
    static void appendUtf8(QByteArray &out, QStringView s);
    static void appendEscaped(QByteArray &out, QStringView text, bool attribute);

    QByteArray m_out;
};

// Number as the spreadsheet stores it: shortest form, '.' as the decimal point.
QString number(double value);
QString number(int value);

} // namespace xlsx
