#pragma once

#include <QString>

#include <memory>

// A person a report concerns. Persons are told apart by identity, not by name:
// the built-in list holds several people with the same name, so lists hold
// shared references and compare the references.
struct UserModel
{
    QString name;
    // The worker the person is, when the persons are the organisation's
    // workers (signed in through the server); empty for the built-in persons.
    QString workerId;
};

using UserRef = std::shared_ptr<const UserModel>;
