/*
 * Picks the sign-in source from the settings: File gets the directory path as it is now, any other
 * value goes through the server.
 */
#include "core/signin/SignInLookupFactory.h"

#include "core/settings/AppSettings.h"
#include "core/signin/DirectorySignInLookup.h"
#include "core/signin/ServerSignInLookup.h"

std::unique_ptr<SignInLookup> makeSignInLookup(const AppSettings &settings, HttpClient &client)
{
    if (settings.signInSource() == AppSettings::SignInSourceKind::File)
        return std::make_unique<DirectorySignInLookup>(settings.userDirectoryPath());
    return std::make_unique<ServerSignInLookup>(client);
}
