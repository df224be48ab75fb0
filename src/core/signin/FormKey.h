#pragma once

// The handle of a form through which all its fields are validated together.
// Screens implement it; the sign-in controller only asks through it.
class FormKey
{
public:
    virtual ~FormKey() = default;
    // Runs every field's validator, shows the messages, and answers true
    // only when no validator returned a message.
    virtual bool validate() = 0;
    // Runs the fields' save handlers.
    virtual void save() = 0;
};
