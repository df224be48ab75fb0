#pragma once

#include <QObject>
#include <QString>

// The editable text of one form field. The screen that builds the field owns
// the holder; the field writes every keystroke into it, so the screen reads
// the current text at any time, and text set on the holder shows in the field.
class TextHolder final : public QObject
{
    Q_OBJECT
public:
    explicit TextHolder(QObject *parent = nullptr)
        : QObject(parent)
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

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
