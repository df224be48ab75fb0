#pragma once

#include "reports/Report.h"

#include <QTimeZone>

#include <string>
#include <vector>

class ReportStore;
class PhotoStore;

// The fourteen messages the inbox has always shown, as reports: same ids,
// titles, sender, recipients, times, timer and workflow states. The sender
// and the acceptor are names, not accounts (user id 0).
namespace SampleReports {

std::vector<Report> all(const QTimeZone &plantZone);

// Stores them (with the two sample pictures) when the database holds no
// report yet. Returns how many were stored.
int install(
    ReportStore &store, PhotoStore &photos, const QTimeZone &plantZone, const std::vector<std::string> &pictures);

} // namespace SampleReports
