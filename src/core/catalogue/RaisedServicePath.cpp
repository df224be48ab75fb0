/*
 * Maps each endpoint name to its fixed relative path.
 */
#include "core/catalogue/RaisedServicePath.h"

QString RaiSedServicePathExtension::rawValue(RaisedServicePath path)
{
    switch (path) {
    case RaisedServicePath::RAISEDS: return QStringLiteral("/raised/all");
    case RaisedServicePath::RAISED: return QStringLiteral("/raised/raised");
    case RaisedServicePath::ADD: return QStringLiteral("/raised/save");
    case RaisedServicePath::UPDATE: return QStringLiteral("/raised/update");
    case RaisedServicePath::VIS: return QStringLiteral("/raised/vis");
    }
    // Reached just for a value cast from outside the enumerators; the result is then a null
    // string.
    return {};
}
