/*
 * Turns the organisation's workers, sections and under-sections into the lists of the report form
 * and keeps them current. attach() connects the three controllers to the form, feeds it what they
 * already hold and then starts new reads, whose updates feed it again. Until workers or sections
 * have been read, the form keeps the choices it has.
 */
#include "core/newreport/OrgReportSource.h"

#include "core/catalogue/SectionController.h"
#include "core/settingspages/org/OrgChoices.h"
#include "core/settingspages/org/UnderSectionsController.h"
#include "core/settingspages/org/WorkersController.h"
#include "core/signin/Session.h"

#include <memory>

namespace OrgReportSource {

QList<UserRef> people(const QList<WorkerRecord> &workers)
{
    QList<UserRef> out;
    out.reserve(workers.size());
    for (const WorkerRecord &w : workers)
        out.append(std::make_shared<const UserModel>(UserModel { w.fullName(), w.id }));
    return out;
}

QList<NewDiscrepancyController::Place> places(
    const QList<SectionModel> &catalogue, const QList<UnderSectionRecord> &underSections)
{
    QList<NewDiscrepancyController::Place> out;
    // Both ids travel with the texts, so that the form can later give the ids behind the chosen
    // names.
    for (const OrgChoice &section : OrgChoices::sections(catalogue)) {
        NewDiscrepancyController::Place p { section.text, section.sectionId, {} };
        for (const OrgChoice &area : OrgChoices::underSectionsOf(section.sectionId, underSections))
            p.areas.append({ area.text, area.underSectionId, {} });
        out.append(p);
    }
    return out;
}

void attach(NewDiscrepancyController &form, WorkersController &workers, SectionController &sections,
    UnderSectionsController &underSections, const Session &session, QObject *context)
{
    // The session is read once, here; a later change of the signed-in person does not reach the
    // form.
    form.setInitiator(!session.name().isEmpty() ? session.name() : session.mail());
    // Only a new read changes the lists (a search elsewhere narrows what a
    // page shows, not the records): the form is fed when the records change.
    auto lastWorkers = std::make_shared<const WorkerRecord *>(nullptr);
    const auto feedPeople = [&form, &workers, lastWorkers] {
        // The address of the list's data serves as a cheap mark of the records last fed: an update
        // that leaves the list untouched keeps the address and is skipped, so the form's current
        // filter is not reset.
        if (!workers.hasRead() || *lastWorkers == workers.all().constData())
            return;
        *lastWorkers = workers.all().constData();
        form.setPeople(people(workers.all()));
    };
    const auto feedPlaces = [&form, &sections, &underSections] {
        if (sections.loading() == Loading::LOADING)
            return; // not read yet: the choices stay as they are
        form.setPlaces(places(sections.allList(), underSections.all()));
    };
    // The handlers hold the form and the controllers by reference, so `context`, whose end cuts
    // the connections, must not outlive them.
    QObject::connect(&workers, &Controller::update, context, feedPeople);
    QObject::connect(&sections, &Controller::update, context, feedPlaces);
    QObject::connect(&underSections, &Controller::update, context, feedPlaces);
    feedPeople();
    feedPlaces();
    workers.read();
    sections.fetchAllSection();
    underSections.read();
}

} // namespace OrgReportSource
