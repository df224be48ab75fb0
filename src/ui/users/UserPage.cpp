#include "ui/users/UserPage.h"

#include <QLabel>
#include <QVBoxLayout>

UserPage::UserPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("userPage"));
    auto *text = new QLabel(QStringLiteral("UserPage"));
    text->setObjectName(QStringLiteral("userPageLabel"));
    text->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
}
