#pragma once

#include "core/network/Loading.h"
#include "core/registry/Controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class HttpClient;
struct HttpResult;

// The outcome of an add, a change or a hide, as the page that asked shows it.
struct OrgChange
{
    bool ok = false;
    int status = 0; // the server's answer, 0 when none came
    QString message; // what the user reads: why, in Azerbaijani where the reason is known
    QString field; // the field the server names, when it names one
    QString serverMessage; // the server's own sentence

    static OrgChange of(const HttpResult &result);
    // The user's words for a refusal (status, field), or the server's sentence.
    static QString messageFor(int status, const QString &field, const QString &serverMessage);
};

// One list of the organisation kept on the server (workers, under-sections,
// corrective actions, accounts): GET {path} reads it, POST {path} adds, PATCH
// {path}/{id} changes and DELETE {path}/{id} hides a record; every change is
// followed by a read. The search narrows the shown rows locally, over each
// record's folded search text, so a keystroke costs no request.
//
// A failed read sets FAILED and keeps the rows held; an answer to a read
// older than the newest applied one is dropped.
class OrgListControllerBase : public Controller
{
    Q_OBJECT
public:
    using Done = std::function<void(const OrgChange &)>;

    OrgListControllerBase(QString name, QString path, HttpClient &client);
    ~OrgListControllerBase() override;

    const QString &path() const { return m_path; }
    Loading loading() const { return m_loading; }
    // True once a read has been answered (the lists hold the server's rows).
    bool hasRead() const { return m_hasRead; }
    int readsInFlight() const { return m_readsInFlight; }
    QString searchTextEntered() const { return m_search; }

    void read();
    // Narrows the shown rows to those whose search text contains `text`
    // (Azerbaijani case folding); the empty text shows every row.
    void search(const QString &text);
    void add(const QJsonObject &body, const QObject *context, Done done);
    void change(const QString &id, const QJsonObject &body, const QObject *context, Done done);
    void hide(const QString &id, const QObject *context, Done done);

    // Applies a body as the answer to a read started now (benchmarks, the
    // screens gallery); false, changing nothing, when it is no list of records.
    bool applyAnswer(const QJsonValue &body, QString *error = nullptr);

    virtual qsizetype shownCount() const = 0;
    virtual qsizetype allCount() const = 0;

Q_SIGNALS:
    // A change failed; 401 means the session has expired.
    void changeFailed(const QString &operation, int status);

protected:
    virtual bool replaceAll(const QJsonArray &array, QString *error) = 0;
    // Rebuilds the shown rows for the folded needle (empty: all rows).
    virtual void refilter(const QString &foldedNeedle) = 0;

private:
    void onReadAnswer(quint64 serial, const HttpResult &result);
    bool applyBody(const QJsonValue &body, QString *error);
    void send(const QString &operation, const QByteArray &method, const QString &path, const QJsonObject &body,
        const QObject *context, Done done);
    void settle();

    QString m_name;
    QString m_path;
    HttpClient *m_client;
    Loading m_loading = Loading::LOADING;
    bool m_hasRead = false;
    quint64 m_readsStarted = 0;
    quint64 m_newestApplied = 0;
    int m_readsInFlight = 0;
    QString m_search;
};

// The typed rows of one list (record type R with fromJson and searchText).
template <typename R> class OrgListController : public OrgListControllerBase
{
public:
    using Record = R;
    using OrgListControllerBase::OrgListControllerBase;

    // Every record of the last read, in the server's order.
    const QList<R> &all() const { return m_all; }
    qsizetype shownCount() const override { return m_shown.size(); }
    qsizetype allCount() const override { return m_all.size(); }
    // The shown row `row` (0-based).
    const R &shownAt(qsizetype row) const { return m_all.at(m_shown.at(row)); }
    // The record with that id, or nullptr.
    const R *byId(const QString &id) const
    {
        for (const R &r : m_all)
            if (r.id == id)
                return &r;
        return nullptr;
    }

protected:
    bool replaceAll(const QJsonArray &array, QString *error) override
    {
        QList<R> all;
        QStringList folded;
        all.reserve(array.size());
        folded.reserve(array.size());
        qsizetype index = 0;
        for (const QJsonValue &element : array) {
            QString why = QStringLiteral("not an object");
            std::optional<R> record = element.isObject() ? R::fromJson(element.toObject(), &why) : std::nullopt;
            if (!record) {
                if (error)
                    *error = QStringLiteral("element %1: %2").arg(index).arg(why);
                return false;
            }
            ++index;
            if (record->hidden)
                continue;
            folded.append(record->searchText());
            all.append(std::move(*record));
        }
        m_all = std::move(all);
        m_folded = std::move(folded);
        return true;
    }

    void refilter(const QString &needle) override
    {
        m_shown.clear();
        m_shown.reserve(m_all.size());
        for (qsizetype i = 0; i < m_folded.size(); ++i)
            if (needle.isEmpty() || m_folded.at(i).contains(needle))
                m_shown.append(i);
    }

private:
    QList<R> m_all;
    QStringList m_folded; // parallel to m_all
    QList<qsizetype> m_shown; // positions in m_all
};
