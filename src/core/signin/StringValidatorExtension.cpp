/*
 * Checks the sign-in fields against the compiled patterns of RegexConstans. Each text is first
 * widened to one wchar_t per UTF-16 unit, the form the patterns were compiled in. The validators
 * return an empty text for a pass.
 */
#include "core/signin/StringValidatorExtension.h"

#include "core/signin/RegexConstans.h"

bool StringValidatorExtension::isValidEmail1(const QString &text)
{
    const std::wstring subject = RegexConstans::toPatternText(text);
    return std::regex_search(subject, RegexConstans::instance().email(),
                             std::regex_constants::match_continuous);
}

bool StringValidatorExtension::isValidPass(const QString &text)
{
    const std::wstring subject = RegexConstans::toPatternText(text);
    // The match must cover the whole text: "Abcdef1!" passes with exactly eight units, while
    // "Abcdefg1" fails for want of a symbol.
    return std::regex_match(subject, RegexConstans::instance().password());
}

QString StringValidatorExtension::emailMessage()
{
    return QStringLiteral("Zəhmət olmasa maili düzgün formatda yazın");
}

QString StringValidatorExtension::passwordMessage()
{
    return QStringLiteral("Zəhmət olmasa şifrəni düzgün formatda yazın");
}

QString StringValidatorExtension::emailValidator(const QString &text)
{
    return isValidEmail1(text) ? QString() : emailMessage();
}

QString StringValidatorExtension::passwordValidator(const QString &text)
{
    return isValidPass(text) ? QString() : passwordMessage();
}
