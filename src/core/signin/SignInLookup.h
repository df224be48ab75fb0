#pragma once

#include "core/signin/SignInAnswer.h"

#include <QString>

#include <functional>

class QObject;

// Where a sign-in looks the user up: the server (ServerSignInLookup) or the local
// directory file (DirectorySignInLookup).
class SignInLookup
{
public:
    using Callback = std::function<void(const SignInAnswer &)>;

    virtual ~SignInLookup() = default;
    // Looks `email` and `password` up and calls `callback` with the answer,
    // unless `context` is gone by then. The file answers before returning;
    // the server when its answer arrives.
    virtual void lookUp(const QString &email, const QString &password, const QObject *context, Callback callback) = 0;
};
