#pragma once

#include <QLabel>

// A section heading: the text centred horizontally, white and bold, for the
// form's dark background.
class CustomerCenterText final : public QLabel
{
    Q_OBJECT
public:
    explicit CustomerCenterText(const QString &text, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CustomerCenterText)
};
