#include "reports/SampleReports.h"

#include "reports/PhotoStore.h"
#include "reports/ReportStore.h"

#include <QDateTime>

namespace SampleReports {

namespace {

std::int64_t plantMs(const char *text, const QTimeZone &zone)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeZone(zone);
    return t.toMSecsSinceEpoch();
}

} // namespace

std::vector<Report> all(const QTimeZone &zone)
{
    struct Row
    {
        const char *title;
        bool accepted;
        const char *timer;
        int timerStatus;
        int state;
    };
    static const Row rows[] = {
        { "Ut problem", false, "2021-09-15 19:59:14", 0, 1 },
        { "Ut problem", false, "2021-09-15 19:27:14", 0, 1 },
        { "Ut problem", false, "2021-09-15 21:27:14", 0, 1 },
        { "Ut problem2", true, "2021-09-15 17:27:14", 1, 2 },
        { "Ut problem3", true, "2021-09-15 17:27:14", 2, 2 },
        { "Ut problem4", true, "2021-09-12 17:27:14", 1, 3 },
        { "Ut problem5", true, "2021-09-12 17:27:14", 2, 3 },
        { "Ut problem6", true, "2021-09-12 17:27:14", 1, 4 },
        { "Ut problem7", true, "2021-09-12 17:27:14", 2, 4 },
        { "Ut problem8", true, "2021-09-12 17:27:14", 1, 5 },
        { "Ut problem9", true, "2021-09-12 17:27:14", 2, 5 },
        { "Ut problem10", true, "2021-09-12 17:27:14", 1, 6 },
        { "Ut problem11", true, "2021-09-12 17:27:14", 2, 6 },
        { "Ut problem12", true, "2021-09-12 17:27:14", 2, 6 },
    };
    const std::vector<std::string> recipients { "Aqli Vemsurov", "Rovan Dalbeyov", "Sabir Qelinov", "Hilal Berdanov" };
    const std::int64_t sent = plantMs("2021-05-25 16:45:15", zone);
    std::vector<Report> out;
    std::int64_t id = 0;
    for (const Row &row : rows) {
        Report r;
        r.id = ++id;
        r.version = 1;
        r.state = row.state;
        r.senderName = "Semir Torqalov";
        r.sentAt = sent;
        r.acceptDeadline = plantMs(row.timer, zone);
        if (row.accepted) {
            r.acceptedByName = "Rovan Dalbeyov";
            r.acceptedAt = sent;
        }
        r.timerFixed = row.timerStatus;
        ReportFiling &f = r.form;
        f.date = "2021-05-25";
        f.initiator = "Rovan Dalbeyov";
        f.persons = recipients;
        if (r.id == 1) {
            f.persons.push_back("Sabir Qelinov");
            f.persons.push_back("Hilal Berdanov");
        }
        f.raisedTo = "Daxili şöbə";
        f.appliesTo = "SİSTEM / SYSTEM";
        f.section = "KEYFIYYƏT";
        f.area = "1 İLK GÖZ";
        f.title = row.title;
        f.findingType = "UYĞUNSUZLUQ";
        f.description = row.title;
        f.rcaRequired = true;
        if (row.state >= 3 && row.state != 6) {
            r.office.causeName = "AVADANLIQ XƏTASI / EQUIPMENT FAILURE";
            r.office.whys = { "Avadanlıq vaxtında yoxlanılmayıb" };
            r.office.correctiveAction = "DÜZƏLTMƏ / CORRECTION";
            r.office.responsiblePerson = "Zamir Orxalov";
            r.office.actionDueDate = "2021-05-07";
        }
        out.push_back(std::move(r));
    }
    return out;
}

int install(ReportStore &store, PhotoStore &photos, const QTimeZone &zone, const std::vector<std::string> &pictures)
{
    if (!store.empty())
        return 0;
    std::vector<ReportPhoto> stored;
    for (const std::string &bytes : pictures) {
        auto photo = photos.put(bytes);
        if (photo) {
            photo->position = static_cast<int>(stored.size() + 1);
            stored.push_back(*photo);
        }
    }
    int count = 0;
    for (Report r : all(zone)) {
        r.photos = stored;
        // Their section is the catalogue's record of that name, when there is one.
        r.form.sectionId = store.sectionIdByName(r.form.section);
        store.insertSample(r);
        ++count;
    }
    return count;
}

} // namespace SampleReports
