/*
 * Keeps the signed-in person's profile and its loading state, and sends changes of contact and
 * password to the server. A successful read passes through applyAnswer, which replaces the profile
 * and tells the listeners; a failed one keeps the old profile and only marks the state as failed.
 */
#include "core/settingspages/org/ProfileController.h"

#include "core/log/Console.h"
#include "core/network/HttpClient.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ProfileController::ProfileController(HttpClient &client)
    : m_client(&client)
{ }

void ProfileController::read()
{
    ++m_readsInFlight;
    m_client->get(u"/me"_s, this, [this](const HttpResult &result) {
        // Lowered before the answer is applied, so listeners woken by update() already see the new
        // count.
        --m_readsInFlight;
        if (result.ok && result.response.isJson && result.response.json.isObject()
            && applyAnswer(result.response.json.toObject()))
            return;
        qCWarning(lcCatalogue).noquote() << "reading the profile failed:"
                                         << (result.ok ? u"unusable answer"_s : result.error.description);
        m_loading = Loading::FAILED;
        Q_EMIT update();
    });
}

// On an unusable body nothing changes and no update is sent; read() then reports the failure
// itself.
bool ProfileController::applyAnswer(const QJsonObject &body)
{
    QString error;
    std::optional<ProfileRecord> profile = ProfileRecord::fromJson(body, &error);
    if (!profile)
        return false;
    m_profile = std::move(*profile);
    m_loading = Loading::DONE;
    Q_EMIT update();
    return true;
}

void ProfileController::saveContact(const QString &phone, const QString &mail, const QObject *context, Done done)
{
    QPointer<const QObject> guard(context);
    m_client->sendJson("PATCH", u"/me"_s, {}, QJsonObject { { u"phone"_s, phone }, { u"mail"_s, mail } }, this,
        [this, guard, done = std::move(done)](const HttpResult &result) {
            // The caller may be gone before the answer comes, and then done is skipped. The
            // profile is read again either way, even after a refused save.
            if (done && guard)
                done(OrgChange::of(result));
            read();
        });
}

void ProfileController::changePassword(const QString &current, const QString &next, const QObject *context, Done done)
{
    QPointer<const QObject> guard(context);
    m_client->sendJson("POST", u"/me/password"_s, {}, QJsonObject { { u"current"_s, current }, { u"new"_s, next } },
        this, [guard, done = std::move(done)](const HttpResult &result) {
            if (done && guard)
                done(OrgChange::of(result));
        });
}
