/*
 * Keeps a local copy of a server list and sends changes to it. A read flows from read() through
 * onReadAnswer() and applyBody() to settle(), which refilters the rows and emits update(). A
 * change goes through send(), which reports the outcome and then starts a new read, so rows are
 * not edited locally. Reads may overlap; serial numbers decide which answer counts.
 */
#include "core/settingspages/org/OrgListController.h"

#include "core/log/Console.h"
#include "core/network/HttpClient.h"
#include "core/settingspages/org/OrgRecords.h"

#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

OrgChange OrgChange::of(const HttpResult &result)
{
    OrgChange c;
    c.ok = result.ok;
    c.status = result.ok ? result.response.status : result.error.status;
    if (!result.ok) {
        // Server text is cut to a bounded length before it reaches the page. The field must be
        // filled in before messageFor(), which chooses its wording by it.
        c.serverMessage = result.error.serverMessage.left(300);
        if (result.error.body.isObject())
            c.field = result.error.body.toObject().value(u"field"_s).toString().left(64);
        c.message = messageFor(c.status, c.field, c.serverMessage);
    }
    return c;
}

QString OrgChange::messageFor(int status, const QString &field, const QString &serverMessage)
{
    switch (status) {
    case 0:
        return u"Əlaqə qurulmadı"_s;
    case 401:
        return u"Sessiyanın vaxtı bitdi, yenidən daxil olun"_s;
    case 403:
        return field == u"current" ? u"Hazırkı şifrə düz deyil"_s : u"Bu dəyişiklik üçün icazəniz yoxdur"_s;
    case 404:
        return u"Bu qeyd artıq yoxdur"_s;
    case 429:
        return u"Çox sayda uğursuz cəhd: bir az sonra yenidən yoxlayın"_s;
    case 409:
        if (field == u"mail")
            return u"Bu mail artıq başqa qeyddə var"_s;
        if (field == u"workerId")
            return u"Bu işçinin artıq hesabı var, ya da hesab heç bir işçiyə bağlı deyil"_s;
        if (field == u"role" || field == u"hidden")
            return u"Sonuncu administrator silinə, söndürülə və ya dəyişdirilə bilməz"_s;
        break;
    case 400:
        if (field == u"new" || field == u"password")
            return u"Şifrə ən az 8 simvol olmalı, böyük və kiçik latın hərfi, rəqəm və ! @ # $ & * ~ "
                   u"işarələrindən biri olmalıdır"_s;
        if (field == u"name" || field == u"surname")
            return u"Ad boş ola bilməz"_s;
        if (field == u"mail")
            return u"Mail düzgün deyil"_s;
        break;
    default:
        break;
    }
    // Reached for statuses without their own text and for 400 or 409 with an unlisted field. A 409
    // naming "name" shows the server's sentence, or the general text with 409 when that sentence
    // is empty.
    if (!serverMessage.isEmpty())
        return serverMessage;
    return u"Server dəyişikliyi qəbul etmədi (%1)"_s.arg(status);
}

// The client is borrowed, not owned, and must stay alive for as long as this controller sends
// requests.
OrgListControllerBase::OrgListControllerBase(QString name, QString path, HttpClient &client)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_client(&client)
{ }

OrgListControllerBase::~OrgListControllerBase() = default;

void OrgListControllerBase::read()
{
    // The number is taken at the start, so it records the order of asking, not of answering. The
    // loading state is left alone, and the rows held stay visible meanwhile.
    const quint64 serial = ++m_readsStarted;
    ++m_readsInFlight;
    m_client->get(m_path, this, [this, serial](const HttpResult &result) {
        --m_readsInFlight;
        onReadAnswer(serial, result);
    });
}

void OrgListControllerBase::onReadAnswer(quint64 serial, const HttpResult &result)
{
    // If reads 4 and 5 are open and 5 answers first, the late 4 is below 5 and is dropped. A
    // failed answer also moves the mark, because it is set before the result is examined.
    if (serial < m_newestApplied)
        return;
    m_newestApplied = serial;
    QString error;
    if (!result.ok) {
        error = result.error.description;
    } else if (result.response.status == 200) {
        if (!result.response.isJson)
            error = u"the answer is not JSON"_s;
        else if (applyBody(result.response.json, &error))
            return;
    } else {
        // A successful answer other than 200 is not parsed as a list: the rows held stay, and the
        // state is worked out from them.
        settle();
        return;
    }
    qCWarning(lcCatalogue).noquote() << m_name << "read of" << m_path << "failed:" << error;
    m_loading = Loading::FAILED;
    Q_EMIT update();
}

bool OrgListControllerBase::applyBody(const QJsonValue &body, QString *error)
{
    // A bare array, or a page object carrying it under "items".
    QJsonArray array;
    if (body.isArray())
        array = body.toArray();
    else if (body.isObject() && body.toObject().value(u"items"_s).isArray())
        array = body.toObject().value(u"items"_s).toArray();
    else {
        if (error)
            *error = u"the answer is not a list"_s;
        return false;
    }
    // replaceAll() swaps its lists in only after every element has parsed, so one bad record
    // leaves the old rows whole. settle() must follow a success, because the shown rows are
    // positions in the list just replaced.
    if (!replaceAll(array, error))
        return false;
    m_hasRead = true;
    settle();
    return true;
}

bool OrgListControllerBase::applyAnswer(const QJsonValue &body, QString *error)
{
    // Taking a serial makes answers to reads started earlier count as stale. When the body is
    // refused the mark does not move, so those reads can still apply.
    const quint64 serial = ++m_readsStarted;
    if (!applyBody(body, error))
        return false;
    m_newestApplied = serial;
    return true;
}

void OrgListControllerBase::settle()
{
    // The stored search text is applied again, so a refresh keeps the user's filter.
    refilter(OrgJson::fold(m_search));
    m_loading = allCount() > 0 ? Loading::DONE : Loading::EMPTY;
    Q_EMIT update();
}

void OrgListControllerBase::search(const QString &text)
{
    m_search = text;
    refilter(OrgJson::fold(text));
    // LOADING and FAILED describe the last read, so typing in the search must not cover them up.
    if (m_loading != Loading::LOADING && m_loading != Loading::FAILED)
        m_loading = shownCount() > 0 ? Loading::DONE : Loading::EMPTY;
    Q_EMIT update();
}

void OrgListControllerBase::add(const QJsonObject &body, const QObject *context, Done done)
{
    send(u"add"_s, "POST", m_path, body, context, std::move(done));
}

void OrgListControllerBase::change(const QString &id, const QJsonObject &body, const QObject *context, Done done)
{
    // Encoding keeps the id a single path segment: "a/b" is sent as "a%2Fb".
    send(u"change"_s, "PATCH", m_path + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id)), body, context,
        std::move(done));
}

void OrgListControllerBase::hide(const QString &id, const QObject *context, Done done)
{
    send(u"hide"_s, "DELETE", m_path + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(id)), {}, context,
        std::move(done));
}

void OrgListControllerBase::send(const QString &operation, const QByteArray &method, const QString &path,
    const QJsonObject &body, const QObject *context, Done done)
{
    // The callback runs only while `context` is alive, so a closed page is not called back; a null
    // context means no callback at all.
    QPointer<const QObject> guard(context);
    const QJsonValue payload = method == "DELETE" ? QJsonValue() : QJsonValue(body);
    m_client->sendJson(
        method, path, {}, payload, this, [this, operation, guard, done = std::move(done)](const HttpResult &result) {
            const OrgChange change = OrgChange::of(result);
            if (!change.ok) {
                Console::line(
                    result.error.description + u" -> "_s + result.error.trace + u" <- "_s + m_name + u'.' + operation);
                Q_EMIT changeFailed(operation, change.status);
            }
            if (done && guard)
                done(change);
            // Runs after failures too, since a refusal such as 404 can mean the rows held are out
            // of date. The callback has already run by now and saw the old rows.
            read();
        });
}
