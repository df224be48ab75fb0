#pragma once

#include "core/reports/ReportData.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an administrator can do with a report on its page: save the office's
// fields, and the workflow's transitions. Which of them a report offers is
// the server's word (`ReportDetail::actions`, `editable`, `missing`); this
// only names them and says how the page asks for them. A new transition is a
// value here and one row of the table in ReportActions.cpp.
enum class ReportAction {
    Accept,
    EditOffice, // save the root cause and the corrective action
    Submit, // saves what was typed first
    Approve, // with the effectiveness check
    Return,
    Cancel,
};

namespace ReportActions {

// The actions the page shows for `report`, in the page's order: those the
// server offers, and those it says still wait for something (shown, not
// open). Nothing for a report the page could not read.
QList<ReportAction> shown(const ReportDetail &report);
// The server offers it now (EditOffice: the report is editable).
bool isOpen(const ReportDetail &report, ReportAction action);
// What it still waits for, as the page says it ("Səbəb seçilməyib"…); empty when nothing.
QStringList missing(const ReportDetail &report, ReportAction action);
// One thing the server says is missing, in words; an unknown one as the server named it.
QString missingText(const QString &what);

// Approve, return and cancel are electronic signatures: the password again.
bool needsSignature(ReportAction action);
// Return and cancel need a comment (the reason).
bool needsComment(ReportAction action);
// Return and cancel are drawn as the dangerous ones.
bool isDanger(ReportAction action);
// The action's name in the transition request ("accept"...), empty for EditOffice.
QString wireName(ReportAction action);
// The button text and the button's object name.
QString label(ReportAction action);
QString objectName(ReportAction action);

} // namespace ReportActions
