#pragma once

#include <QString>

#include <functional>

// Registers the twelve controller factories in their fixed order. With a
// token provider (the signed-in session's bearer token), the report inbox
// lists the server's reports while the provider gives a token; without one
// it shows the built-in sample messages.
void registerControllers(std::function<QString()> reportsToken = {});
