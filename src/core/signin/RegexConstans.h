#pragma once

#include <QString>

#include <regex>
#include <string>

// The two input patterns of the sign-in form, kept in one lazily created
// object. The texts are ECMAScript regular expressions; `email()` and
// `password()` are their compiled forms, matched against UTF-16 code units
// (see toPatternText) so that lengths and ranges count as ECMAScript does.
class RegexConstans final
{
public:
    static RegexConstans &instance();

    const QString emailRegex;
    const QString passwordRegex;

    const std::wregex &email() const { return m_email; }
    const std::wregex &password() const { return m_password; }

    // One wide character per UTF-16 code unit of the text.
    static std::wstring toPatternText(const QString &text);

    Q_DISABLE_COPY_MOVE(RegexConstans)

private:
    RegexConstans();
    ~RegexConstans() = default;
    std::wregex m_email;
    std::wregex m_password;
};
