#pragma once

#include <QString>

// The endpoints of the raised-to catalogue.
enum class RaisedServicePath {
    RAISEDS, // the read
    RAISED,  // requested by nothing
    ADD,
    UPDATE,
    VIS,
};

// Gives each endpoint its path under the base address.
namespace RaiSedServicePathExtension {
QString rawValue(RaisedServicePath path);
} // namespace RaiSedServicePathExtension
