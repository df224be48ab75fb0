/*
 * Stacks two centred labels, Azerbaijani over English, in a column without margins. The texts are
 * fixed and only the upper one is bold.
 */
#include "ui/document/HeaderTitle.h"

#include <QLabel>
#include <QVBoxLayout>

HeaderTitle::HeaderTitle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerTitle"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *az = new QLabel(QStringLiteral("UYĞUNSUZLUQ HESABATI"), this);
    az->setObjectName(QStringLiteral("headerTitleAzLabel"));
    // Starting from the label's own font changes the weight alone and keeps family and size.
    QFont bold = az->font();
    bold.setWeight(QFont::Bold);
    az->setFont(bold);
    auto *en = new QLabel(QStringLiteral("NONCONFORMITY REPORT"), this);
    en->setObjectName(QStringLiteral("headerTitleEnLabel"));
    for (QLabel *l : {az, en}) {
        l->setAlignment(Qt::AlignHCenter);
        column->addWidget(l, 0, Qt::AlignHCenter);
    }
}
