#pragma once

#include "ui/catalogue/CataloguePage.h"

// RaisedScreen2
class RaisedScreen final : public CataloguePage
{
    Q_OBJECT
public:
    explicit RaisedScreen(QWidget *parent = nullptr);
};
