#pragma once

#include <QObject>
#include <QString>

// An editable-text object: holds the text of a dialog or form field for the
// screen that owns it. The field writes every typed change into it; the screen
// reads the current text at any time (a dialog when it is confirmed), and text
// set on it shows in the field.
class TextEditingController final : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingController(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    TextEditingController(const QString &text, QObject *parent)
        : QObject(parent)
        , m_text(text)
    {
    }

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
