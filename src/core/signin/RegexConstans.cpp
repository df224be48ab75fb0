#include "core/signin/RegexConstans.h"

namespace {
std::regex_constants::syntax_option_type patternFlags()
{
    auto flags = std::regex_constants::ECMAScript;
#ifdef __GLIBCXX__
    // libstdc++'s default backtracking matcher recurses once per input
    // character and overflows the stack on long texts (a field holds up to
    // 32767 characters). The breadth-first matcher keeps a fixed depth.
    flags |= std::regex_constants::__polynomial;
#endif
    return flags;
}
} // namespace

RegexConstans &RegexConstans::instance()
{
    static RegexConstans constants;
    return constants;
}

RegexConstans::RegexConstans()
    : emailRegex(QStringLiteral(R"(^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\.[a-zA-Z]+)"))
    , passwordRegex(QStringLiteral(R"(^(?=.*?[A-Z])(?=.*?[a-z])(?=.*?[0-9])(?=.*?[!@#\$&*~]).{8,}$)"))
    , m_email(toPatternText(emailRegex), patternFlags())
    , m_password(toPatternText(passwordRegex), patternFlags())
{
}

std::wstring RegexConstans::toPatternText(const QString &text)
{
    std::wstring out;
    out.reserve(static_cast<size_t>(text.size()));
    for (const QChar ch : text)
        out.push_back(static_cast<wchar_t>(ch.unicode()));
    return out;
}
