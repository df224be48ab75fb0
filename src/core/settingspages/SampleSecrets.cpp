/*
 * Reads the sample passwords from AppSettings at each call, so a changed setting takes effect at
 * the next read.
 */
#include "core/settingspages/SampleSecrets.h"

#include "core/settings/AppSettings.h"

namespace SampleSecrets {

QString permissionPassword()
{
    return AppSettings::instance().text(AppSettings::Key::SamplePermissionPassword);
}

QString profilePassword()
{
    return AppSettings::instance().text(AppSettings::Key::SampleProfilePassword);
}

QString maskedCell()
{
    return QString(6, QChar(0x2022));
}

} // namespace SampleSecrets
