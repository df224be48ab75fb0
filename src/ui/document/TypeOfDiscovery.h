#pragma once

#include <QFrame>

// A card naming the finding's type: a non-conformity.
class TypeOfDiscovery final : public QFrame
{
    Q_OBJECT
public:
    explicit TypeOfDiscovery(QWidget *parent = nullptr);
};
