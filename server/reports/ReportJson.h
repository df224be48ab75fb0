#pragma once

#include "reports/Report.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing the JSON of the report routes (field names as in
// docs/openapi.yaml). Reading is strict: wrong types, unknown keys, texts that
// are too long or hold control characters are refused with the field's name.
namespace ReportJson {

struct Refusal
{
    std::string field;
    std::string message;
};

// A JSON object, or a refusal naming `what`.
std::optional<QJsonObject> parseObject(std::string_view text, std::string_view what, Refusal &refusal);

std::optional<ReportFiling> parseFiling(const QJsonObject &object, Refusal &refusal);

// An office edit: the version and the fields given (`null` clears one).
struct OfficeEdit
{
    std::int64_t version = 0;
    QJsonObject fields;
};
std::optional<OfficeEdit> parseOfficeEdit(const QJsonObject &object, Refusal &refusal);
// Applies the given fields onto `office` (catalogue names are looked up by the caller)
// and returns the names of the fields whose value changed.
std::vector<std::string> applyOfficeEdit(const QJsonObject &fields, OfficeFields &office);

struct TransitionRequest
{
    std::string action;
    std::int64_t version = 0;
    std::string comment;
    std::optional<std::string> password;
    // Approve only: the effectiveness check signed with the approval, stored
    // in the same change (the approval and its text succeed or fail together).
    std::optional<std::string> effectivenessCheck;
};
std::optional<TransitionRequest> parseTransition(const QJsonObject &object, Refusal &refusal);

std::string officeToText(const OfficeFields &office);
OfficeFields officeFromText(std::string_view text);
std::string personsToText(const std::vector<std::string> &persons);
std::vector<std::string> personsFromText(std::string_view text);
std::string idsToText(const std::vector<std::int64_t> &ids);
std::vector<std::int64_t> idsFromText(std::string_view text);
// The persons of a filing as people: name as chosen, and the worker where one was.
QJsonArray personRefs(const ReportFiling &form);

// RFC 3339 in UTC ("2026-12-16T04:50:00Z").
QString utcText(std::int64_t ms);
// "YYYY-MM-DD HH:MM:SS" in the plant's zone (the inbox's form).
QString plantText(std::int64_t ms, const QTimeZone &zone);
// The same two, appended to `out` without Qt's date formatting (which builds
// a locale each time): the zone's offset is looked up once per stretch
// between two of its transitions and kept per thread.
void appendUtcText(std::string &out, std::int64_t ms);
void appendPlantText(std::string &out, std::int64_t ms, const QTimeZone &zone);

struct Writer
{
    QTimeZone plantZone;
    std::string basePath; // for photo URLs
    std::int64_t nowMs = 0;
    Caller reader; // whose "actions", "editable" and "missing" the answer carries

    QJsonObject report(const Report &report) const;
    QJsonObject listItem(const Report &report) const;
    // What the reader may do with the report now (Workflow::offer).
    void addOffer(QJsonObject &out, const Report &report) const;
    // A list page, {"items": [listItem...], "nextCursor": "ID" or null},
    // written straight into one string (the same JSON as listItem's objects).
    std::string listPage(const std::vector<Report> &reports, std::int64_t nextCursor) const;
};

std::string text(const QJsonObject &object);
std::string error(std::string_view message, std::string_view field = {});

} // namespace ReportJson
