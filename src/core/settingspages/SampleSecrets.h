#pragma once

#include <QString>

// The sample passwords of the settings pages. They are sample data, kept as
// installation settings (AppSettings) rather than literals in the pages, and
// must never be written to a log or the console nor shown unmasked: the
// permissions table shows `maskedCell()` instead, the profile masks its field.
namespace SampleSecrets {
QString permissionPassword();
QString profilePassword();
// The fixed row of bullets standing in for any password in a table cell; its
// length says nothing about the password.
QString maskedCell();
} // namespace SampleSecrets
