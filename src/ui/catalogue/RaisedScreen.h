#pragma once

#include "ui/catalogue/CataloguePage.h"

// RaisedScreen2
class RaisedScreen final : public CataloguePage
{
    Q_OBJECT
public:
    // `state` comes from the creator that shows this screen again (the settings menu).
    explicit RaisedScreen(CatalogueScreenState *state = nullptr, QWidget *parent = nullptr);
};
