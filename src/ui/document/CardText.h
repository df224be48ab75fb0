#pragma once

#include <QFrame>

class TwoStringWithRow;

// A card holding a TwoStringWithRow of title and value (no title style).
class CardText final : public QFrame
{
    Q_OBJECT
public:
    CardText(const QString &title, const QString &value, bool shrinkToContent, QWidget *parent = nullptr);

    TwoStringWithRow *content() const { return m_content; }

private:
    TwoStringWithRow *m_content;
};
