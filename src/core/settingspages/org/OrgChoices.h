#pragma once

#include "core/catalogue/SectionModel.h"
#include "core/settingspages/org/OrgRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// One entry of a drop-down list over the organisation's records: the text
// shown and the records it stands for.
struct OrgChoice
{
    QString text;
    QString sectionId;
    QString underSectionId;
    QString workerId;
    friend bool operator==(const OrgChoice &, const OrgChoice &) = default;
};

// The entries the settings dialogs and the new report form offer. Texts are
// unique within a list, so a choice handed back as its text finds its records.
namespace OrgChoices {

// The sections of the catalogue that are in use, in catalogue order.
QList<OrgChoice> sections(const QList<SectionModel> &catalogue);
// Each section followed by its under-sections as "SECTION / UNDER-SECTION".
QList<OrgChoice> structures(const QList<SectionModel> &catalogue, const QList<UnderSectionRecord> &underSections);
// The under-sections of one section, by name.
QList<OrgChoice> underSectionsOf(const QString &sectionId, const QList<UnderSectionRecord> &underSections);
// The workers by name and surname; a name borne by several gets its mail
// (or position) after it.
QList<OrgChoice> workers(const QList<WorkerRecord> &workers);

QStringList texts(const QList<OrgChoice> &choices);
// The entry with that text, or nullptr.
const OrgChoice *byText(const QList<OrgChoice> &choices, const QString &text);
// The entry standing for these records, or nullptr.
const OrgChoice *bySection(
    const QList<OrgChoice> &choices, const QString &sectionId, const QString &underSectionId = {});
const OrgChoice *byWorker(const QList<OrgChoice> &choices, const QString &workerId);
// The name of the section with that id in the catalogue (empty when none).
QString sectionName(const QList<SectionModel> &catalogue, const QString &sectionId);

} // namespace OrgChoices
