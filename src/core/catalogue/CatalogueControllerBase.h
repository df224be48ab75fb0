#pragma once

#include "core/network/FormEncoding.h"
#include "core/network/Loading.h"
#include "core/registry/Controller.h"

#include <QJsonArray>
#include <QString>

#include <functional>

class HttpClient;
struct HttpResult;
struct CatalogueFields;

// The four server paths of one catalogue.
struct CataloguePaths
{
    QString all;    // read (GET)
    QString save;   // add (POST name, status=0)
    QString update; // rename (POST id, name)
    QString vis;    // hide (POST id, status=1)
};

// What the section, causes, applies-to and raised-to controllers share: the
// server protocol, the load state and the rules for applying answers. The
// typed record lists live in CatalogueController<R>.
//
// Reads: a failed read (no connection, a status outside 200-299, an answer
// that is not a JSON array of valid records) sets FAILED and keeps the records
// held before; a status-200 answer is decoded as a whole before anything is
// replaced; an answer to a read that started before the newest applied read is
// dropped, so a slow early read never overwrites a later one.
class CatalogueControllerBase : public Controller
{
    Q_OBJECT
public:
    // How a read starts: the applies-to and raised-to catalogues empty their
    // lists at once (their screens show an empty catalogue while reading).
    enum class ReadStart { KeepLists, ClearLists };

    // `client` is the server connection's client; it outlives the controller.
    CatalogueControllerBase(QString name, CataloguePaths paths, ReadStart readStart, HttpClient &client);
    ~CatalogueControllerBase() override;

    // The client the controller was built with.
    HttpClient *client() const { return m_client; }
    Loading loading() const { return m_loading; }
    const CataloguePaths &paths() const { return m_paths; }

    // Untyped view of the shown records (for tables that work on any catalogue).
    virtual qsizetype shownCount() const = 0;
    virtual const CatalogueFields &shownAt(qsizetype row) const = 0;
    virtual qsizetype allCount() const = 0;

    // The shown records as they are now; stays valid and unchanged whatever
    // the controller does later (lists are shared, copied only on change).
    struct Snapshot
    {
        qsizetype count = 0;
        std::function<const CatalogueFields &(qsizetype)> at;
    };
    virtual Snapshot shownSnapshot() const = 0;

    // The operations under generic names; each controller also offers them
    // under its own names (fetchAllSection, causesSearch, ...).
    void read();
    void search(const QString &text);
    void add(const QString &name);
    void rename(const QString &name, const QString &id);
    void hide(const QString &id);

    // Reads started and not yet answered (tests wait on it).
    int readsInFlight() const { return m_readsInFlight; }

    // Applies a status-200 body as the answer to a read started now would
    // (benchmarks, the screens gallery). Returns false, changing nothing, when
    // the array is not made of records.
    bool applyAnswer(const QJsonArray &array, QString *error = nullptr);

Q_SIGNALS:
    // A change (add, rename, hide) failed; `status` is the server's answer
    // (401: the session has expired), 0 when none came.
    void changeFailed(const QString &operation, int status);

protected:
    // Decodes the whole array into new lists; replaces the held lists only
    // when every element is a readable record. Keeps records of status "0".
    virtual bool replaceAll(const QJsonArray &array, QString *error) = 0;
    virtual void clearLists() = 0;
    virtual void showAll() = 0;
    // Narrows the shown list to the records whose folded name contains `folded`.
    virtual void showMatching(const QString &folded) = 0;

    // Lower-casing used by search, on both sides: default Unicode rules,
    // independent of any language ("I" becomes "i", "İ" becomes "i̇").
    static QString fold(const QString &text) { return text.toLower(); }

private:
    void onReadAnswer(quint64 serial, const HttpResult &result);
    void failRead(const QString &description);
    void settleAfterAnswer();
    void send(const QString &operation, const QString &path, const FormFields &fields);

    QString m_name;
    CataloguePaths m_paths;
    ReadStart m_readStart;
    HttpClient *m_client;
    Loading m_loading = Loading::LOADING;
    quint64 m_readsStarted = 0;
    quint64 m_newestApplied = 0;
    int m_readsInFlight = 0;
};
