#pragma once

#include <QString>

// Text checks of the sign-in form.
namespace StringValidatorExtension {

// True when the e-mail pattern matches a prefix of the text starting at its
// first character; what follows the match is not examined.
bool isValidEmail1(const QString &text);

// True when the whole text matches the password pattern.
bool isValidPass(const QString &text);

// The field validators: the message to show under the field, or an empty
// text when the input passes.
QString emailValidator(const QString &text);
QString passwordValidator(const QString &text);

QString emailMessage();
QString passwordMessage();

} // namespace StringValidatorExtension
