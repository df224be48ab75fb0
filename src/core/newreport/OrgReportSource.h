#pragma once

#include "core/newreport/NewDiscrepancyController.h"

class QObject;
class SectionController;
class Session;
class UnderSectionsController;
class WorkersController;
struct SectionModel;
struct UnderSectionRecord;
struct WorkerRecord;

// Feeds the new report form the organisation's lists while signed in
// through the server: the workers as the persons of "Kim", the section
// catalogue with the under-sections of each as "Bölmə" and "Sahə", and the
// signed-in person's name as the initiator.
namespace OrgReportSource {

QList<UserRef> people(const QList<WorkerRecord> &workers);
QList<NewDiscrepancyController::Place> places(
    const QList<SectionModel> &catalogue, const QList<UnderSectionRecord> &underSections);

// Hands the lists to `form` now and whenever one of them is read anew, for
// as long as `context` lives, and starts their reads.
void attach(NewDiscrepancyController &form, WorkersController &workers, SectionController &sections,
    UnderSectionsController &underSections, const Session &session, QObject *context);

} // namespace OrgReportSource
