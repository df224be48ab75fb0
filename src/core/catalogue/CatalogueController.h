/*
 * Stores one catalogue's records in typed lists and fills in the storage steps its base class
 * calls. An answer goes through replaceAll() and then showAll(); a search picks from the records
 * already held. Names are lower-cased once per answer, so m_folded must change together with
 * m_all.
 */
#pragma once

#include "core/catalogue/CatalogueControllerBase.h"
#include "core/catalogue/CatalogueRecord.h"

#include <QList>

// The typed lists of one catalogue controller (record type R).
//  allList: every record of status "0" of the last applied answer, in its order;
//  shownList: allList, or the result of the last search.
template <typename R>
class CatalogueController : public CatalogueControllerBase
{
public:
    using Record = R;
    using CatalogueControllerBase::CatalogueControllerBase;

    const QList<R> &shownList() const { return m_shown; }
    const QList<R> &allList() const { return m_all; }

    qsizetype shownCount() const override { return m_shown.size(); }
    // The row must lie in 0 to shownCount() - 1; the reference lasts only until the shown list
    // changes.
    const CatalogueFields &shownAt(qsizetype row) const override { return m_shown.at(row); }
    qsizetype allCount() const override { return m_all.size(); }
    Snapshot shownSnapshot() const override
    {
        // The lambda owns a shared copy of the list. Without the written return type it would
        // return a record by value, leaving the caller a dangling reference.
        return {m_shown.size(), [list = m_shown](qsizetype row) -> const CatalogueFields & { return list.at(row); }};
    }

protected:
    bool replaceAll(const QJsonArray &array, QString *error) override
    {
        QList<R> all;
        QList<QString> folded;
        all.reserve(array.size());
        folded.reserve(array.size());
        qsizetype index = 0;
        // index also counts records that are left out, so an error names the position in the
        // server's array.
        for (const QJsonValue &element : array) {
            if (!element.isObject()) {
                if (error)
                    *error = QStringLiteral("element %1 is not an object").arg(index);
                return false;
            }
            QString why;
            std::optional<R> record = R::fromJson(element.toObject(), &why);
            if (!record) {
                if (error)
                    *error = QStringLiteral("element %1: %2").arg(index).arg(why);
                return false;
            }
            if (record->isInUse()) {
                // The name is folded before the record is moved away. A missing name still adds an
                // empty text, which keeps both lists in step.
                folded.append(record->name ? fold(*record->name) : QString());
                all.append(std::move(*record));
            }
            ++index;
        }
        m_all = std::move(all);
        m_folded = std::move(folded);
        return true;
    }

    void clearLists() override
    {
        m_all.clear();
        m_folded.clear();
        m_shown.clear();
    }

    void showAll() override { m_shown = m_all; }

    void showMatching(const QString &needle) override
    {
        QList<R> matches;
        // The position in m_folded picks the record in m_all, so matches keep the server's order.
        for (qsizetype i = 0; i < m_folded.size(); ++i)
            if (m_folded.at(i).contains(needle))
                matches.append(m_all.at(i));
        m_shown = std::move(matches);
    }

private:
    QList<R> m_shown;
    QList<R> m_all;
    QList<QString> m_folded; // lower-cased names, parallel to m_all
};
