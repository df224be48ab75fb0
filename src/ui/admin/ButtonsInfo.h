#pragma once

#include "ui/common/Icons.h"

#include <QList>
#include <QString>

// One entry of the admin drawer: its label and icon.
struct ButtonsInfo
{
    QString label;
    Icons::Glyph icon;
};
