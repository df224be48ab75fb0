/*
 * Turns sign-in and sign-out requests into AuthService calls and their outcomes into HTTP replies,
 * and decides whether a caller may change the catalogues. handle settles path and method before it
 * looks at the form or the token. The two public entry points use an empty result differently:
 * from handle it means the path belongs to someone else, from refuseChange that the change may go
 * ahead. No state is kept here between calls.
 */
#include "http/AuthRoutes.h"

#include "auth/AuthService.h"
#include "auth/SessionToken.h"
#include "catalogue/CatalogueService.h"
#include "http/FormBody.h"
#include "http/JsonText.h"

#include <ctime>

namespace AuthRoutes {

namespace {

constexpr std::string_view kJson = "application/json; charset=utf-8";

// Gives refusals the same JSON error shape as the catalogue routes. HTTP requires a 401 to name an
// authentication scheme, hence the extra header.
HttpReply refusal(int status, std::string_view sentence)
{
    HttpReply reply = CatalogueService::error(status, sentence);
    reply.headers.emplace_back("Cache-Control", "no-store");
    if (status == 401)
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    return reply;
}

HttpReply login(AuthService &auth, std::string_view contentType, std::string_view body, const std::string &peer)
{
    bool wrongCharset = false;
    if (!isFormContentType(contentType, &wrongCharset)) {
        return refusal(415,
            wrongCharset ? "The form must be encoded in UTF-8."
                         : "The body must be sent as application/x-www-form-urlencoded.");
    }
    const FormBody form = FormBody::parse(body);
    if (form.error() == FormBody::Error::BadEncoding)
        return refusal(400, "The form body is not valid URL encoding.");
    if (form.error() == FormBody::Error::DuplicateField)
        return refusal(400, "A form field is given more than once.");
    // Both fields must be present before auth.login runs, so an incomplete form gets a 400 and
    // does not reach it.
    const std::optional<std::string> mail = form.value("mail");
    const std::optional<std::string> password = form.value("password");
    if (!mail)
        return refusal(400, "The field \"mail\" is missing.");
    if (!password)
        return refusal(400, "The field \"password\" is missing.");

    const AuthService::Login result = auth.login(*mail, *password, peer);
    if (result.outcome == AuthService::Login::Outcome::Throttled) {
        // Rounds up so that the client is not told to return too early: 1500 ms gives 2499 / 1000
        // = 2 s, and 2000 ms stays 2 s.
        const std::int64_t seconds = (result.retryAfterMs + 999) / 1000;
        HttpReply reply = refusal(429, "Too many failed sign-ins: wait " + std::to_string(seconds) + " s and try again.");
        reply.headers.emplace_back("Retry-After", std::to_string(seconds));
        return reply;
    }
    // Every other failure gets the same sentence, so the answer does not tell whether the address
    // or the password was wrong.
    if (result.outcome != AuthService::Login::Outcome::SignedIn)
        return refusal(401, "The e-mail address or the password is not right.");

    // The literals put no quotes around the text values; appendString has to supply them. status
    // is written as a bare number.
    std::string json = "{\"token\": ";
    JsonText::appendString(json, result.token);
    json += ", \"mail\": ";
    JsonText::appendString(json, result.mail);
    json += ", \"name\": ";
    JsonText::appendString(json, result.name);
    json += ", \"status\": " + std::to_string(result.status) + ", \"expires\": ";
    JsonText::appendString(json, utcText(result.expiresMs));
    json += "}";
    HttpReply reply { 200, std::string(kJson), std::make_shared<const std::string>(std::move(json)), {}, {} };
    // The body carries a session token, so no cache may keep it.
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

} // namespace

std::string utcText(std::int64_t ms)
{
    // Whole seconds only: 1500 ms becomes 1 s and reads "1970-01-01T00:00:01Z".
    const std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm {};
    // Fills the local tm; plain gmtime would share one static buffer between the worker threads.
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::optional<HttpReply> handle(AuthService &auth, std::string_view method, std::string_view relativePath,
    std::string_view contentType, std::string_view body, std::string_view authorization, const std::string &peer)
{
    const bool isLogin = relativePath == "/auth/login";
    const bool isLogout = relativePath == "/auth/logout";
    // Comes before the method check, so that a GET for some other path is passed on rather than
    // answered with 405.
    if (!isLogin && !isLogout)
        return std::nullopt;
    if (method != "POST") {
        HttpReply reply = CatalogueService::error(405, "This path only answers POST requests.");
        reply.allow = "POST";
        return reply;
    }
    if (isLogin)
        return login(auth, contentType, body, peer);
    // Ending a session that is already over (expired, or ended on another
    // server) is not an error; a request without a token is.
    if (!SessionToken::fromAuthorization(authorization))
        return refusal(401, "Sign in first: this needs a bearer token.");
    // The check above only needs a token in the header, not a live session. No result of logout is
    // examined, so a repeated sign-out also gets the 204.
    auth.logout(authorization);
    HttpReply reply { 204, {}, nullptr, {}, {} };
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

std::optional<HttpReply> refuseChange(AuthService &auth, std::string_view authorization)
{
    const std::optional<Caller> caller = auth.identify(authorization);
    // Without a recognised caller the answer is 401, which signing in can cure; a known caller
    // without the administrator right gets 403, since signing in again would not help.
    if (!caller)
        return refusal(401, "Sign in first: a change needs a valid administrator's bearer token.");
    if (!caller->administrator)
        return refusal(403, "Only an administrator changes the catalogues.");
    return std::nullopt;
}

} // namespace AuthRoutes
