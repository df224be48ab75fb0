/*
 * Starts from ReportDraft::create() and overwrites the form's fields with fixed values, so what a
 * caller chooses is only the title and the photo paths.
 */
#include "FilledDraft.h"

ReportDraft filledDraft(const QString &title, const QStringList &photos)
{
    ReportDraft d = ReportDraft::create();
    d.title = title;
    d.description = QStringLiteral("Qaynaq tikişində çat.\nİkinci sətir.");
    d.initiator = QStringLiteral("Rovan Dalbeyov");
    d.persons = { QStringLiteral("Tagir Mesdanov") };
    d.raised = QStringLiteral("Daxili şöbə");
    d.section = QStringLiteral("KEYFIYYƏT");
    d.area = QStringLiteral("1 ULTRASON");
    d.finding = QStringLiteral("UYĞUNSUZLUQ");
    d.root = QStringLiteral("Xeyir");
    d.photoPaths = photos;
    return d;
}
