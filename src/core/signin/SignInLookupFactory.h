#pragma once

#include <memory>

class AppSettings;
class HttpClient;
class SignInLookup;

// Where sign-in looks users up, as the settings say: the server through
// `client`, or the user directory file.
std::unique_ptr<SignInLookup> makeSignInLookup(const AppSettings &settings, HttpClient &client);
