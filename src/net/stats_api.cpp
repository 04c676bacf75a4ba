/*
 * Fetches dashboard counts and per-centre counts over HTTP, and merges the practitioner and
 * operator per-centre lists into one. Each fetch passes a path and a converter for the expected
 * answer to HttpReq::get. getStatsParCentre awaits the two per-centre lists one after the other
 * and hands them to mergeStatsParCentre. The merge uses StatsByCentre, an index keyed by centre
 * identifier, so a later entry for a centre replaces the earlier one in place. getStats adds
 * centreId and userId as query parameters only when they are given, and sends no query at all when
 * both are absent.
 */
#include "net/stats_api.h"

#include "net/converters.h"
#include "net/httpreq.h"

#include <QHash>

namespace velorine::stats {

namespace {

// Centres in first-seen order; storing again under a known identifier keeps its position.
class StatsByCentre
{
public:
    const CentreStats* find(qint64 idCentre) const
    {
        // Returns null for an unknown centre; otherwise a pointer into the shared entry, which
        // lives only as long as that entry stays stored.
        const auto position = m_positions.constFind(idCentre);
        return position == m_positions.cend() ? nullptr : m_entries[*position].get();
    }

    void store(CentreStats entry)
    {
        // A new object replaces the stored pointer instead of changing the old object, so pointers
        // already returned by entries() keep their earlier values.
        auto stored = std::make_shared<CentreStats>(std::move(entry));
        const auto position = m_positions.constFind(stored->idCentre);
        if (position != m_positions.cend()) {
            m_entries[*position] = std::move(stored);
            return;
        }
        // The size before the append is the index the new entry will occupy.
        m_positions.insert(stored->idCentre, m_entries.size());
        m_entries.append(std::move(stored));
    }

    QList<CentreStatsPtr> entries() const { return m_entries; }

private:
    QList<CentreStatsPtr> m_entries;
    // Maps a centre identifier to its index in m_entries.
    QHash<qint64, qsizetype> m_positions;
};

} // namespace

QCoro::Task<StatsPtr> getCentresStats()
{
    return HttpReq::get(QStringLiteral("/centre/stats"), convert::record<Stats>());
}

QCoro::Task<StatsPtr> getPraticienStats()
{
    return HttpReq::get(QStringLiteral("/praticien/stats"), convert::record<Stats>());
}

QCoro::Task<StatsPtr> getOperatriceStats()
{
    return HttpReq::get(QStringLiteral("/users/stats"), convert::record<Stats>());
}

QCoro::Task<QList<CentreStatsPtr>> getPraticiensParCentre()
{
    return HttpReq::get(QStringLiteral("/centre/praticiens-per-centre"),
                        convert::listOf<CentreStats>("CentreStats"));
}

QCoro::Task<QList<CentreStatsPtr>> getOperatricesParCentre()
{
    return HttpReq::get(QStringLiteral("/centre/operatrices-per-centre"),
                        convert::listOf<CentreStats>("CentreStats"));
}

QCoro::Task<QList<CentreStatsPtr>> getStatsParCentre()
{
    // The operators' request is sent only after this one finishes; if this one fails, the second
    // request is never sent.
    const QList<CentreStatsPtr> praticiens = co_await getPraticiensParCentre();
    const QList<CentreStatsPtr> operatrices = co_await getOperatricesParCentre();
    co_return mergeStatsParCentre(praticiens, operatrices);
}

QCoro::Task<boost::json::value> getStats(std::optional<qint64> centreId, std::optional<qint64> userId)
{
    QueryParameters query;
    if (centreId)
        query.append({QStringLiteral("centreId"), QString::number(*centreId)});
    if (userId)
        query.append({QStringLiteral("userId"), QString::number(*userId)});
    // convert::unchanged returns the body as it was received.
    return HttpReq::get(QStringLiteral("/historique/stats"), convert::unchanged,
                        query.isEmpty() ? std::nullopt : std::optional<QueryParameters>(query));
}

QList<CentreStatsPtr> mergeStatsParCentre(const QList<CentreStatsPtr>& praticiens,
                                          const QList<CentreStatsPtr>& operatrices)
{
    StatsByCentre merged;
    for (const CentreStatsPtr& entry : praticiens)
        merged.store({entry->idCentre, entry->nomCentre, entry->nbPraticiens, 0});
    for (const CentreStatsPtr& entry : operatrices) {
        const CentreStats* known = merged.find(entry->idCentre);
        // The brace list copies known's count before store runs, which matters because store
        // releases the object that known points to.
        merged.store(
            {entry->idCentre, entry->nomCentre, known ? known->nbPraticiens : 0, entry->nbOperatrices});
    }
    return merged.entries();
}

} // namespace velorine::stats
