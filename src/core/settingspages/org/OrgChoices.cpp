/*
 * Turns the organisation's records into drop-down entries and finds the entry again from its text
 * or its ids. Each builder keeps its own set of used texts and passes every text through unique(),
 * which is what lets byText() identify one entry. The lookups scan the list in order and return
 * the first match.
 */
#include "core/settingspages/org/OrgChoices.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace OrgChoices {

namespace {
// Makes `text` unique among `used`: a second "X" becomes "X (2)", and so on.
QString unique(QString text, QSet<QString> &used)
{
    // Numbering starts from the original text, so suffixes do not pile up. With "X" and "X (2)"
    // already used, another "X" tries "X (2)", then settles on "X (3)".
    const QString base = text;
    for (int n = 2; used.contains(text); ++n)
        text = u"%1 (%2)"_s.arg(base).arg(n);
    used.insert(text);
    return text;
}
} // namespace

QList<OrgChoice> sections(const QList<SectionModel> &catalogue)
{
    QList<OrgChoice> out;
    QSet<QString> used;
    for (const SectionModel &s : catalogue)
        if (s.isInUse() && s.id && s.name)
            out.append({ unique(*s.name, used), *s.id, {}, {} });
    return out;
}

QList<OrgChoice> structures(const QList<SectionModel> &catalogue, const QList<UnderSectionRecord> &underSections)
{
    QList<OrgChoice> out;
    QSet<QString> used;
    // Starting from sections() means under-sections of a section that is not in use are left out
    // too.
    for (const OrgChoice &section : sections(catalogue)) {
        out.append({ unique(section.text, used), section.sectionId, {}, {} });
        for (const UnderSectionRecord &u : underSections)
            if (u.sectionId == section.sectionId)
                out.append({ unique(section.text + u" / "_s + u.name, used), section.sectionId, u.id, {} });
    }
    return out;
}

QList<OrgChoice> underSectionsOf(const QString &sectionId, const QList<UnderSectionRecord> &underSections)
{
    QList<OrgChoice> out;
    QSet<QString> used;
    // Without the empty check, an empty id would match under-sections that have no section.
    for (const UnderSectionRecord &u : underSections)
        if (!sectionId.isEmpty() && u.sectionId == sectionId)
            out.append({ unique(u.name, used), sectionId, u.id, {} });
    return out;
}

QList<OrgChoice> workers(const QList<WorkerRecord> &list)
{
    // Names are counted first so that every bearer of a shared name gets its mail or position,
    // including the first. If two namesakes have neither, unique() leaves "N" and "N (2)".
    QHash<QString, int> count;
    for (const WorkerRecord &w : list)
        ++count[w.fullName()];
    QList<OrgChoice> out;
    out.reserve(list.size());
    QSet<QString> used;
    used.reserve(list.size());
    for (const WorkerRecord &w : list) {
        QString text = w.fullName();
        if (count.value(text) > 1) {
            const QString extra = !w.mail.isEmpty() ? w.mail : w.position;
            if (!extra.isEmpty())
                text += u" (%1)"_s.arg(extra);
        }
        out.append({ unique(text, used), w.sectionId, w.underSectionId, w.id });
    }
    return out;
}

QStringList texts(const QList<OrgChoice> &choices)
{
    QStringList out;
    out.reserve(choices.size());
    for (const OrgChoice &c : choices)
        out.append(c.text);
    return out;
}

// The pointer refers into `choices`: it must not outlive that list or be kept across a change to
// it.
const OrgChoice *byText(const QList<OrgChoice> &choices, const QString &text)
{
    for (const OrgChoice &c : choices)
        if (c.text == text)
            return &c;
    return nullptr;
}

const OrgChoice *bySection(const QList<OrgChoice> &choices, const QString &sectionId, const QString &underSectionId)
{
    // Both ids must match, so an empty under-section id finds the section's own entry in a
    // structures() list, not one of its under-sections.
    for (const OrgChoice &c : choices)
        if (c.sectionId == sectionId && c.underSectionId == underSectionId)
            return &c;
    return nullptr;
}

const OrgChoice *byWorker(const QList<OrgChoice> &choices, const QString &workerId)
{
    for (const OrgChoice &c : choices)
        if (c.workerId == workerId)
            return &c;
    return nullptr;
}

QString sectionName(const QList<SectionModel> &catalogue, const QString &sectionId)
{
    // Sections not in use are searched as well, unlike in sections(), so a record still pointing
    // at one gets its name.
    for (const SectionModel &s : catalogue)
        if (s.id && *s.id == sectionId)
            return s.name.value_or(QString());
    return {};
}

} // namespace OrgChoices
