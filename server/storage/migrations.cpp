#include "storage/migrations.h"

#include <QDateTime>
#include <QSqlError>
#include <QStringList>

namespace velorine::server {

namespace {

struct Migration
{
    int number;
    const char* sql; // statements separated by ";", with the dialect words below
};

// {ID}    an auto-numbered 64-bit primary key
// {BIG}   a 64-bit integer
// Booleans are BOOLEAN (SQLite keeps 0/1); JSON documents are TEXT holding JSON; instants are BIGINT
// milliseconds since 1970 UTC.
const Migration migrations[] = {
    {1, R"SQL(
CREATE TABLE centres (
    id_centre {ID},
    nom TEXT NOT NULL DEFAULT '',
    tel TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    responsable TEXT,
    numsiret TEXT,
    horaire TEXT NOT NULL DEFAULT '{}',
    nv_pt BOOLEAN,
    accepte_urgences BOOLEAN,
    age_min_centre {BIG},
    age_max_centre {BIG},
    no_show TEXT,
    annulation TEXT,
    informations TEXT,
    statut_centre BOOLEAN NOT NULL DEFAULT TRUE
);
CREATE TABLE praticiens (
    id_praticien {ID},
    nom_pratic TEXT,
    prenom_pratic TEXT,
    restriction TEXT,
    age_min_prat {BIG},
    age_max_prat {BIG},
    urgence BOOLEAN NOT NULL DEFAULT FALSE,
    statut_praticien BOOLEAN NOT NULL DEFAULT TRUE
);
CREATE TABLE praticien_centres (
    praticien_id {BIG} NOT NULL REFERENCES praticiens(id_praticien) ON DELETE CASCADE,
    centre_id {BIG} NOT NULL REFERENCES centres(id_centre) ON DELETE CASCADE,
    horaire_prat TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (praticien_id, centre_id)
);
CREATE INDEX praticien_centres_centre ON praticien_centres(centre_id);
CREATE TABLE specialites (
    id_specialite {ID},
    nom_spec TEXT NOT NULL
);
CREATE TABLE praticien_specialites (
    praticien_id {BIG} NOT NULL REFERENCES praticiens(id_praticien) ON DELETE CASCADE,
    specialite_id {BIG} NOT NULL REFERENCES specialites(id_specialite),
    jours_dedie TEXT,
    PRIMARY KEY (praticien_id, specialite_id)
);
CREATE INDEX praticien_specialites_specialite ON praticien_specialites(specialite_id);
CREATE TABLE motifs (
    id_motif {ID},
    nom TEXT NOT NULL DEFAULT '',
    nouveau_patient BOOLEAN NOT NULL DEFAULT FALSE,
    patient_existant BOOLEAN NOT NULL DEFAULT FALSE,
    enfant BOOLEAN NOT NULL DEFAULT FALSE,
    prerequis TEXT,
    specialite_id {BIG} NOT NULL REFERENCES specialites(id_specialite)
);
CREATE INDEX motifs_specialite ON motifs(specialite_id);
CREATE TABLE praticien_motifs (
    praticien_id {BIG} NOT NULL REFERENCES praticiens(id_praticien) ON DELETE CASCADE,
    motif_id {BIG} NOT NULL REFERENCES motifs(id_motif) ON DELETE CASCADE,
    duree {BIG} NOT NULL DEFAULT 0,
    jours_motif TEXT,
    PRIMARY KEY (praticien_id, motif_id)
);
CREATE INDEX praticien_motifs_motif ON praticien_motifs(motif_id);
CREATE TABLE documents (
    id_document {ID},
    libelle TEXT NOT NULL DEFAULT '',
    description TEXT
);
CREATE TABLE praticien_documents (
    praticien_id {BIG} NOT NULL REFERENCES praticiens(id_praticien) ON DELETE CASCADE,
    document_id {BIG} NOT NULL REFERENCES documents(id_document),
    obligatoire BOOLEAN NOT NULL DEFAULT FALSE,
    remarque TEXT,
    PRIMARY KEY (praticien_id, document_id)
);
CREATE INDEX praticien_documents_document ON praticien_documents(document_id);
CREATE TABLE users (
    id_user {ID},
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    nom TEXT NOT NULL DEFAULT '',
    prenom TEXT NOT NULL DEFAULT '',
    role TEXT NOT NULL CHECK (role IN ('ADMIN', 'OPERATRICE')),
    statut BOOLEAN NOT NULL DEFAULT TRUE
);
CREATE TABLE user_centres (
    user_id {BIG} NOT NULL REFERENCES users(id_user) ON DELETE CASCADE,
    centre_id {BIG} NOT NULL REFERENCES centres(id_centre) ON DELETE CASCADE,
    PRIMARY KEY (user_id, centre_id)
);
CREATE INDEX user_centres_centre ON user_centres(centre_id);
CREATE TABLE password_resets (
    id {ID},
    user_id {BIG} NOT NULL REFERENCES users(id_user) ON DELETE CASCADE,
    token_hash TEXT NOT NULL UNIQUE,
    expires_at_ms {BIG} NOT NULL,
    used_at_ms {BIG}
);
CREATE TABLE type_urgences (
    id_type {ID},
    nom TEXT NOT NULL DEFAULT '',
    description TEXT
);
CREATE TABLE urgences (
    id_urg {ID},
    type_id {BIG} NOT NULL REFERENCES type_urgences(id_type),
    centre_id {BIG} NOT NULL REFERENCES centres(id_centre),
    nom_urg TEXT NOT NULL DEFAULT '',
    description TEXT,
    delais {BIG},
    priorite {BIG}
);
CREATE INDEX urgences_centre_type ON urgences(centre_id, type_id);
CREATE TABLE urgence_questions (
    id {ID},
    urgence_id {BIG} NOT NULL REFERENCES urgences(id_urg) ON DELETE CASCADE,
    question_key TEXT NOT NULL DEFAULT '',
    label TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'STRING',
    required BOOLEAN NOT NULL DEFAULT FALSE,
    sort_order {BIG} NOT NULL DEFAULT 0
);
CREATE INDEX urgence_questions_urgence ON urgence_questions(urgence_id);
CREATE TABLE urgence_question_options (
    id {ID},
    question_id {BIG} NOT NULL REFERENCES urgence_questions(id) ON DELETE CASCADE,
    value TEXT NOT NULL DEFAULT '',
    label TEXT NOT NULL DEFAULT '',
    sort_order {BIG} NOT NULL DEFAULT 0
);
CREATE INDEX urgence_question_options_question ON urgence_question_options(question_id);
CREATE TABLE urgence_rules (
    id {ID},
    urgence_id {BIG} NOT NULL REFERENCES urgences(id_urg) ON DELETE CASCADE,
    name TEXT,
    sort_order {BIG} NOT NULL DEFAULT 0,
    stop_on_match BOOLEAN NOT NULL DEFAULT TRUE
);
CREATE INDEX urgence_rules_urgence ON urgence_rules(urgence_id);
CREATE TABLE urgence_rule_conditions (
    id {ID},
    rule_id {BIG} NOT NULL REFERENCES urgence_rules(id) ON DELETE CASCADE,
    question_key TEXT NOT NULL DEFAULT '',
    operator TEXT NOT NULL DEFAULT 'EQ',
    value_bool BOOLEAN,
    value_int {BIG},
    value_string TEXT,
    value_list TEXT NOT NULL DEFAULT '[]'
);
CREATE INDEX urgence_rule_conditions_rule ON urgence_rule_conditions(rule_id);
CREATE TABLE urgence_rule_actions (
    id {ID},
    rule_id {BIG} NOT NULL REFERENCES urgence_rules(id) ON DELETE CASCADE,
    type TEXT NOT NULL DEFAULT 'SHOW_MESSAGE',
    rdv_policy TEXT,
    priority_value {BIG},
    delais_value {BIG},
    message TEXT,
    route_role TEXT,
    sort_order {BIG} NOT NULL DEFAULT 0
);
CREATE INDEX urgence_rule_actions_rule ON urgence_rule_actions(rule_id);
CREATE TABLE appels (
    id_appel {ID},
    date_appel_ms {BIG} NOT NULL,
    type TEXT NOT NULL,
    user_id {BIG} REFERENCES users(id_user) ON DELETE SET NULL,
    centre_id {BIG} REFERENCES centres(id_centre) ON DELETE SET NULL,
    decision TEXT,
    urgence_id {BIG},
    delais_propose TEXT
);
CREATE INDEX appels_date ON appels(date_appel_ms);
CREATE INDEX appels_centre ON appels(centre_id);
CREATE INDEX appels_user ON appels(user_id);
CREATE TABLE appel_etapes (
    id {ID},
    appel_id {BIG} NOT NULL REFERENCES appels(id_appel) ON DELETE CASCADE,
    ordre {BIG} NOT NULL,
    type TEXT NOT NULL,
    label TEXT NOT NULL,
    data TEXT,
    action_key TEXT,
    type_urg_id {BIG},
    urgence_id {BIG},
    specialite_id {BIG},
    motif_id {BIG},
    praticien_id {BIG}
);
CREATE INDEX appel_etapes_appel ON appel_etapes(appel_id)
)SQL"},
};

QString forDialect(const char* sql, Dialect dialect)
{
    QString text = QString::fromUtf8(sql);
    if (dialect == Dialect::Sqlite) {
        text.replace(QStringLiteral("{ID}"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        text.replace(QStringLiteral("{BIG}"), QStringLiteral("INTEGER"));
    } else {
        text.replace(QStringLiteral("{ID}"),
                     QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        text.replace(QStringLiteral("{BIG}"), QStringLiteral("BIGINT"));
    }
    return text;
}

void execOrThrow(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        throw DatabaseError(("Migration : " + sql + " : " + query.lastError().text()).toStdString());
    }
}

int appliedVersion(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")) ||
        !query.next()) {
        throw DatabaseError(("Migration : " + query.lastError().text()).toStdString());
    }
    return query.value(0).toInt();
}

} // namespace

int latestMigration()
{
    return std::end(migrations)[-1].number;
}

void runMigrations(QSqlDatabase db, Dialect dialect)
{
    const bool postgres = dialect == Dialect::Postgres;
    // A fixed key of our own for the advisory lock held while migrating.
    constexpr auto lockKey = "7412093318";
    if (postgres) {
        execOrThrow(db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(QLatin1String(lockKey)));
    }
    try {
        execOrThrow(
            db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                               "applied_at_ms BIGINT NOT NULL)"));
        const int current = appliedVersion(db);
        for (const auto& migration : migrations) {
            if (migration.number <= current) {
                continue;
            }
            Transaction transaction(db, dialect);
            for (const auto& statement : forDialect(migration.sql, dialect).split(';', Qt::SkipEmptyParts)) {
                if (!statement.trimmed().isEmpty()) {
                    execOrThrow(db, statement);
                }
            }
            Query(db, QStringLiteral("INSERT INTO schema_migrations (version, applied_at_ms) VALUES (?, ?)"))
                .bind(migration.number)
                .bind(QDateTime::currentMSecsSinceEpoch())
                .exec();
            transaction.commit();
        }
    } catch (...) {
        if (postgres) {
            QSqlQuery(db).exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(lockKey)));
        }
        throw;
    }
    if (postgres) {
        execOrThrow(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(lockKey)));
    }
}

} // namespace velorine::server

namespace velorine::server {

void Database::migrate()
{
    runMigrations(connection(), dialect());
}

} // namespace velorine::server
