#pragma once

#include "reports/Report.h"

#include <QJsonObject>
#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ReportStore;
class PhotoStore;

// One request to the report routes, independent of the HTTP library. Bodies
// are pulled by the service: JSON bodies whole (up to a small limit), the
// filing's multipart body part by part as it arrives.
struct ReportRequest
{
    struct PartHead
    {
        std::string name;
        std::string filename;
        std::string contentType;
    };
    using PartStart = std::function<bool(const PartHead &)>;
    using PartData = std::function<bool(const char *, std::size_t)>;

    std::string method;
    std::string path; // below the base path, e.g. "/reports/15"
    std::map<std::string, std::string> query;
    std::vector<std::string> repeatedQueryKeys;
    std::string contentType;
    std::string authorization;
    std::string idempotencyKey;
    std::string peer;
    // Reads the whole body up to `limit` bytes; false when cut short (tooLarge tells apart).
    std::function<bool(std::string &out, std::size_t limit, bool &tooLarge)> readBody;
    // Streams a multipart/form-data body; false when it is cut short or malformed.
    std::function<bool(const PartStart &, const PartData &)> readMultipart;
};

struct ReportReply
{
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string filePath; // answer with this file's bytes instead of `body`
    bool closeConnection = false; // the body was not read to its end
};

// The report routes: filing, listing and searching, one report, photos,
// office edits and workflow transitions; and the office's aggregates over
// them (/analysis/..., administrators only). Who the caller is and whether a
// signature's password is right are handed in, so the service does not depend
// on how sign-in works.
class ReportService final
{
public:
    enum class SignatureCheck { Valid, Wrong, Throttled };
    // The verdict on a signature's password; a throttled one says how long
    // the signer still has to wait.
    struct SignatureResult
    {
        SignatureResult(SignatureCheck c, std::int64_t waitMs = 0) // NOLINT: a bare verdict converts
            : check(c)
            , retryAfterMs(waitMs)
        { }
        SignatureCheck check;
        std::int64_t retryAfterMs;
    };
    using Identify = std::function<std::optional<Caller>(const std::string &authorization)>;
    using VerifySignature
        = std::function<SignatureResult(const Caller &signer, const std::string &password, const std::string &peer)>;

    struct Settings
    {
        std::string basePath = "/brenmor";
        QTimeZone plantZone = QTimeZone::systemTimeZone();
        std::int64_t acceptWindowMs = 24 * 3600 * 1000;
        std::size_t maxPhotos = 30;
        std::size_t maxPhotoBytes = 20 * 1024 * 1024;
        std::size_t maxJsonBytes = 64 * 1024;
    };

    ReportService(ReportStore &store, PhotoStore &photos, Settings settings, Identify identify, VerifySignature verify);

    // True for the paths this service answers.
    bool owns(const std::string &path) const;
    ReportReply handle(const ReportRequest &request);

    // The largest body a filing may have (photos and the report part).
    std::size_t maxFilingBytes() const;

    // Removes photo files no report names (a crash between storing a photo
    // and committing its report leaves one) and stale temporary files, none
    // changed within `grace`. Safe while filings run. Returns the photos removed.
    std::size_t sweepOrphanPhotos(std::chrono::seconds grace);

    // Whether the caller's role and vision let it see the report.
    static bool sees(const Caller &caller, const Report &report);

    // Clock used for sent times and timers (tests move it).
    std::function<std::int64_t()> now;

private:
    ReportReply file(const Caller &caller, const ReportRequest &request);
    ReportReply list(const Caller &caller, const ReportRequest &request);
    ReportReply show(const Caller &caller, std::int64_t id);
    ReportReply photo(const Caller &caller, std::int64_t id, std::int64_t photoId, bool tile);
    ReportReply edit(const Caller &caller, std::int64_t id, const ReportRequest &request);
    ReportReply transition(const Caller &caller, std::int64_t id, const ReportRequest &request);
    ReportReply analysis(const std::string &chart, const ReportRequest &request);
    std::optional<Report> visible(const Caller &caller, std::int64_t id);
    std::optional<ReportReply> namePeople(const Caller &caller, ReportFiling &form);
    ReportReply conflict(const Caller &caller, const std::string &message, const std::string &field, std::int64_t id);
    ReportReply json(int status, const std::string &body) const;
    std::optional<QJsonObject> jsonBody(const ReportRequest &request, std::optional<ReportReply> &refused) const;
    ReportReply refusal(int status, const std::string &message, const std::string &field = {}) const;
    ReportReply tooManyFilings(int perHour, std::int64_t retryAfterMs) const;

    ReportStore &m_store;
    PhotoStore &m_photos;
    Settings m_settings;
    Identify m_identify;
    VerifySignature m_verify;
};
