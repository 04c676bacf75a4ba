// The call journal: operators post each finished call for their centres; administrators read the history and
// its counts by call type.
#include "core/errors.h"
#include "core/router.h"
#include "routes/records.h"

#include <QDateTime>
#include <QTimeZone>
#include <boost/json.hpp>
#include <map>

namespace velorine::server {
namespace {

namespace json = boost::json;

struct Step
{
    // Position of the step within its call; it is stored as sent, and history orders steps by it.
    qint64 ordre = 0;
    std::string type;
    std::string label;
    // Kept exactly as the client sent it and stored as JSON.
    json::value data;
    std::optional<std::string> actionKey;
    std::optional<qint64> typeUrgId;
    std::optional<qint64> urgenceId;
    std::optional<qint64> specialiteId;
    std::optional<qint64> motifId;
    std::optional<qint64> praticienId;
};

std::vector<Step> readSteps(const json::object& body)
{
    // An absent or null "etapes" is reported as missing, any non-array value as invalid; an empty
    // array is accepted.
    const json::value* list = body.if_contains("etapes");
    if (!list || list->is_null())
        missingField("etapes");
    if (!list->is_array())
        invalidField("etapes");
    std::vector<Step> steps;
    for (const json::value& element : list->get_array()) {
        // A 1-based position that names the failing element. Each valid element is pushed before
        // the next one is read, so for the third element steps.size() is 2 and the suffix reads "
        // (étape 3)".
        const std::string where = " (étape " + std::to_string(steps.size() + 1) + ")";
        if (!element.is_object())
            throw HttpError(400, "Le champ « etapes » est invalide" + where);
        try {
            const Fields fields(element.get_object());
            // requiredInt, requiredText and the other field readers throw HttpError on a bad
            // field, and that error is caught just below.
            steps.push_back({fields.requiredInt("ordre"), fields.requiredText("type"),
                             fields.requiredText("label"), fields.asGiven("data"),
                             fields.optionalText("actionKey"), fields.optionalInt("typeUrgId"),
                             fields.optionalInt("urgenceId"), fields.optionalInt("specialiteId"),
                             fields.optionalInt("motifId"), fields.optionalInt("praticienId")});
        } catch (const HttpError& error) {
            // Keeps the status of the original field error and appends the step position to its
            // message.
            throw HttpError(error.status(), error.what() + where);
        }
    }
    return steps;
}

// Which calls a read covers. The SQL pieces are fixed texts; only the bound values come from the request.
struct Filter
{
    // Conditions and values are parallel lists: the i-th value binds the i-th "?" placeholder.
    QStringList conditions;
    QVariantList values;

    void add(const QString& condition, const QVariant& value)
    {
        conditions << condition;
        values << value;
    }
    // Prefixes every condition and joins them. For the conditions "centre_id = ?" and "user_id =
    // ?" with prefix "a.", it gives " WHERE a.centre_id = ? AND a.user_id = ?". With no condition
    // it returns an empty string, so the SQL has no WHERE.
    QString where(const QString& prefix) const
    {
        if (conditions.isEmpty())
            return {};
        QStringList qualified;
        for (const QString& condition : conditions)
            qualified << prefix + condition;
        return QStringLiteral(" WHERE ") + qualified.join(QStringLiteral(" AND "));
    }
};

Query run(QSqlDatabase db, const QString& sql, const Filter& filter)
{
    Query query(db, sql);
    // Values are bound in the order they were added, which matches the placeholder order that
    // where() produced.
    for (const QVariant& value : filter.values)
        query.bind(value);
    query.exec();
    return query;
}

// Dates of calls travel as local date-times without a zone, as the client writes and reads them.
std::string dateText(qint64 ms)
{
    // fromMSecsSinceEpoch reads the stored epoch milliseconds in the server's local time.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs).toStdString();
}

QDateTime dateParameter(RequestContext& ctx, const char* name)
{
    const auto text = ctx.query(name);
    // A missing parameter gives an invalid QDateTime, which callers read as "no bound".
    if (!text)
        return {};
    const QDateTime date = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODateWithMs);
    // A parameter that is present but unparseable is a 400, not silently ignored.
    if (!date.isValid())
        throw HttpError(400, std::string("Le paramètre « ") + name + " » n’est pas une date valide");
    return date;
}

// A stored decision in the form the history reads: an object under "resultat"; any other value is wrapped
// as a message.
json::value decisionAnswer(const json::value& stored)
{
    if (stored.is_null())
        return nullptr;
    if (stored.is_object())
        return json::object{{"resultat", stored}};
    // Example: a stored string "x" becomes {"resultat":{"message":"x"}}, while the number 5 is
    // serialised and reads "5".
    const std::string text = stored.is_string() ? std::string(stored.get_string()) : json::serialize(stored);
    return json::object{{"resultat", json::object{{"message", text}}}};
}

std::map<qint64, json::array> stepsOf(QSqlDatabase db, const Filter& filter)
{
    std::map<qint64, json::array> byCall;
    // The "a." prefix makes the filter's columns refer to appels, so only steps of the selected
    // calls are read.
    Query steps = run(
        db,
        QStringLiteral("SELECT e.appel_id, e.ordre, e.type, e.label, e.data, e.action_key, e.type_urg_id, "
                       "e.urgence_id, e.specialite_id, e.motif_id, e.praticien_id FROM appel_etapes e "
                       "JOIN appels a ON a.id_appel = e.appel_id%1 ORDER BY e.appel_id, e.ordre, e.id")
            .arg(filter.where(QStringLiteral("a."))),
        filter);
    while (steps.next()) {
        byCall[steps.integer(0)].push_back(json::object{{"ordre", steps.integer(1)},
                                                        {"type", steps.text(2)},
                                                        {"label", steps.text(3)},
                                                        {"data", steps.json(4)},
                                                        {"actionKey", steps.optionalText(5)},
                                                        {"typeUrgId", steps.optionalInt(6)},
                                                        {"urgenceId", steps.optionalInt(7)},
                                                        {"specialiteId", steps.optionalInt(8)},
                                                        {"motifId", steps.optionalInt(9)},
                                                        {"praticienId", steps.optionalInt(10)}});
    }
    return byCall;
}

struct CallRow
{
    qint64 id = 0;
    qint64 dateMs = 0;
    std::string type;
    std::optional<qint64> userId;
    std::optional<qint64> centreId;
    // Holds either a JSON null or the value, so it can be moved into the answer unchanged.
    json::value urgenceId;
    json::value delais;
    json::value decision;
};

// A nested record looked up once per request; PostgreSQL keeps one result set at a time per connection, so
// these lookups run after the calls have been read, never while iterating them.
template <typename Load>
json::value cached(std::map<qint64, json::value>& cache, std::optional<qint64> id, Load load)
{
    if (!id)
        return nullptr;
    // try_emplace inserts a null entry on first sight, so an id whose load returns nothing stays
    // null and is not loaded again.
    auto [it, inserted] = cache.try_emplace(*id);
    if (inserted) {
        if (auto record = load(*id))
            it->second = std::move(*record);
    }
    return it->second;
}

// The calls of the filter, newest first, with their operator, centre and steps.
json::array calls(QSqlDatabase db, const Filter& filter)
{
    // All calls are collected before any other query runs, as the result-set rule above requires.
    std::vector<CallRow> rows;
    Query query = run(
        db,
        QStringLiteral("SELECT id_appel, date_appel_ms, type, user_id, centre_id, urgence_id, "
                       "delais_propose, decision FROM appels%1 ORDER BY date_appel_ms DESC, id_appel DESC")
            .arg(filter.where({})),
        filter);
    while (query.next()) {
        CallRow row;
        row.id = query.integer(0);
        row.dateMs = query.integer(1);
        row.type = query.text(2);
        if (!query.isNull(3))
            row.userId = query.integer(3);
        if (!query.isNull(4))
            row.centreId = query.integer(4);
        row.urgenceId = query.optionalInt(5);
        row.delais = query.optionalText(6);
        row.decision = query.json(7);
        rows.push_back(std::move(row));
    }

    // Steps are read with the same filter, one query for all calls rather than one query per call.
    std::map<qint64, json::array> steps = stepsOf(db, filter);
    std::map<qint64, json::value> accounts;
    std::map<qint64, json::value> centres;
    json::array answer;
    for (CallRow& row : rows) {
        json::value user = cached(accounts, row.userId, [&](qint64 id) { return records::account(db, id); });
        json::value centre =
            cached(centres, row.centreId, [&](qint64 id) { return records::centre(db, id); });
        // An account or centre removed since keeps the call readable: its identifier reads as 0.
        answer.push_back(json::object{{"id_appel", row.id},
                                      {"date_appel", dateText(row.dateMs)},
                                      {"type", row.type},
                                      {"userId", row.userId.value_or(0)},
                                      {"centreId", row.centreId.value_or(0)},
                                      {"urgenceId", std::move(row.urgenceId)},
                                      {"delais_propose", std::move(row.delais)},
                                      {"decision", decisionAnswer(row.decision)},
                                      {"user", std::move(user)},
                                      {"centre", std::move(centre)},
                                      {"etapes", std::move(steps[row.id])}});
    }
    return answer;
}

Response createCall(RequestContext& ctx)
{
    const auto fields = ctx.fields();
    // Every field is read and validated before the access check and before any write.
    const qint64 centreId = fields.requiredInt("centreId");
    const std::string type = fields.requiredNonBlank("type");
    const std::vector<Step> steps = readSteps(ctx.body());
    const json::value decision = fields.asGiven("decision");
    const auto urgenceId = fields.optionalInt("urgenceId");
    const auto delais = fields.optionalText("delais_propose");
    ctx.requireCentre(centreId);
    // Existence is tested after the access check, so an operator cannot probe centres outside
    // their own.
    if (!records::exists(ctx.db(), "centres", "id_centre", centreId))
        notFound("Centre introuvable");

    // The call and all its steps commit together or not at all.
    auto transaction = ctx.transaction();
    const qint64 id =
        Query(ctx.db(), QStringLiteral("INSERT INTO appels (date_appel_ms, type, user_id, centre_id, "
                                       "decision, urgence_id, delais_propose) VALUES (?, ?, ?, ?, ?, ?, ?) "
                                       "RETURNING id_appel"))
            .bind(ctx.nowMs())
            .bind(type)
            .bind(ctx.principal().id)
            .bind(centreId)
            .bindJson(decision)
            .bind(urgenceId)
            .bind(delais)
            .scalar();
    // Steps are inserted in the order of the array; their ordre values are stored as given.
    for (const Step& step : steps) {
        Query(ctx.db(),
              QStringLiteral("INSERT INTO appel_etapes (appel_id, ordre, type, label, data, action_key, "
                             "type_urg_id, urgence_id, specialite_id, motif_id, praticien_id) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
            .bind(id)
            .bind(step.ordre)
            .bind(step.type)
            .bind(step.label)
            .bindJson(step.data)
            .bind(step.actionKey)
            .bind(step.typeUrgId)
            .bind(step.urgenceId)
            .bind(step.specialiteId)
            .bind(step.motifId)
            .bind(step.praticienId)
            .exec();
    }
    transaction.commit();

    Filter created;
    created.add(QStringLiteral("id_appel = ?"), id);
    // Re-reads the new call through calls() so the 201 answer has the same shape as a history
    // entry; the committed row guarantees at(0) exists.
    return Response::json(calls(ctx.db(), created).at(0), 201);
}

Filter centreAndUser(RequestContext& ctx)
{
    Filter filter;
    // Each filter is added only when its query parameter is present; with neither, every call
    // matches.
    if (const auto centre = ctx.queryId("centreId"))
        filter.add(QStringLiteral("centre_id = ?"), *centre);
    if (const auto user = ctx.queryId("userId"))
        filter.add(QStringLiteral("user_id = ?"), *user);
    return filter;
}

Response listCalls(RequestContext& ctx)
{
    Filter filter = centreAndUser(ctx);
    // The lower bound is inclusive.
    if (const QDateTime from = dateParameter(ctx, "fromDate"); from.isValid())
        filter.add(QStringLiteral("date_appel_ms >= ?"), from.toMSecsSinceEpoch());
    // The client sends the last day's midnight: the whole of that day is included.
    if (const QDateTime to = dateParameter(ctx, "toDate"); to.isValid()) {
        // The time of toDate is dropped. Midnight of day D becomes an exclusive bound at midnight
        // of D+1, in the zone of the parsed value.
        const QDateTime nextDay(to.date().addDays(1), QTime(0, 0), to.timeZone());
        filter.add(QStringLiteral("date_appel_ms < ?"), nextDay.toMSecsSinceEpoch());
    }
    return Response::json(calls(ctx.db(), filter));
}

Response callStats(RequestContext& ctx)
{
    // Only the centre and user filters apply here; date parameters are not read.
    const Filter filter = centreAndUser(ctx);
    Query rows = run(ctx.db(),
                     QStringLiteral("SELECT type, COUNT(*) FROM appels%1 GROUP BY type ORDER BY type")
                         .arg(filter.where({})),
                     filter);
    json::array byType;
    qint64 total = 0;
    while (rows.next()) {
        const qint64 count = rows.integer(1);
        total += count;
        // Each type's count is nested as {"_count":{"type":n}}, and totalAppels is the sum over
        // all types.
        byType.push_back(json::object{{"type", rows.text(0)}, {"_count", json::object{{"type", count}}}});
    }
    return Response::json(json::object{{"appelsParType", std::move(byType)}, {"totalAppels", total}});
}

void registerJournalRoutes(Router& router)
{
    // Any signed-in user may post a call, limited inside the handler to their centres; only
    // administrators read the history and counts.
    router.post("/historique/create", Access::SignedIn, createCall);
    router.get("/historique", Access::Admin, listCalls);
    router.get("/historique/stats", Access::Admin, callStats);
}

} // namespace

VELORINE_ROUTE_MODULE(registerJournalRoutes)

} // namespace velorine::server
