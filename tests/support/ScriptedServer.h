#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

// A tiny HTTP server on 127.0.0.1 for answers a real server never gives
// (204, 500, garbage, redirects, answers cut short, never answering). It
// records every request raw.
class ScriptedServer final : public QTcpServer
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
        QByteArray raw;
    };
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "application/json; charset=utf-8";
        QByteArray body = "[]";
        bool hang = false; // read the request, never answer
        int delayMs = 0;
        QList<QPair<QByteArray, QByteArray>> headers; // more headers (e.g. Location)
        bool cutShort = false; // announce the whole body, send half of it, close
        bool noLength = false; // no Content-Length: the body ends when the connection closes
    };
    // In an answer's body, this text stands for the request's Idempotency-Key.
    static constexpr char kKey[] = "{Idempotency-Key}";

    explicit ScriptedServer(QObject *parent = nullptr);
    // An answer with this body, as JSON, and this status.
    static Answer json(const QByteArray &body, int status = 200);
    // The reports server's confirmation of a filing: 201 with the report's
    // id and the key of the request.
    static Answer filedReport(int id, int status = 201);
    // A redirect to `location`.
    static Answer redirect(int status, const QByteArray &location);
    // Base address to give the client, e.g. http://127.0.0.1:PORT/brenmor
    QString baseUrl() const;

    // Answer used for every request without a queued one.
    void setDefaultAnswer(const Answer &answer) { m_default = answer; }
    // Answers used once each, in order.
    void queue(const Answer &answer) { m_queue << answer; }
    // The answer for every request to this path (e.g. "/brenmor/auth/login"),
    // before the queued ones.
    void setAnswerFor(const QByteArray &path, const Answer &answer) { m_byPath.insert(path, answer); }
    // The requests made to this path.
    QList<Request> requestsTo(const QByteArray &path) const;

    QList<Request> requests;

Q_SIGNALS:
    void requestReceived();

private:
    void onConnection();
    Answer m_default;
    QList<Answer> m_queue;
    QHash<QByteArray, Answer> m_byPath;
};
