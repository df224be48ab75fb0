#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A left-aligned column: the title text (bold where a title style is given)
// above the value text. It is as tall as its content when shrinkToContent
// is set, else it takes the height it is offered.
class TwoStringWithRow final : public QWidget
{
    Q_OBJECT
public:
    enum class TitleStyle { Bold };

    TwoStringWithRow(const QString &title, const QString &value, std::optional<TitleStyle> titleStyle,
                     bool shrinkToContent, QWidget *parent = nullptr);

    QString title() const;
    QString value() const;
    bool titleIsBold() const { return m_bold; }
    bool shrinkToContent() const { return m_shrink; }
    // Aligns both texts within the column (left by default).
    void setTextAlignment(Qt::Alignment horizontal);

private:
    QLabel *m_title;
    QLabel *m_value;
    bool m_bold;
    bool m_shrink;
};
