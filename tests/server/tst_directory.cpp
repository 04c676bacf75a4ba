/*
 * Checks the directory part of the HTTP service: centres, practitioners and their links,
 * specialties, motifs, documents, user accounts and counts. Before every slot, init builds a new
 * TestService and reads its administrator token, and cleanup destroys that service, so no slot
 * sees another slot's rows. Most checks go through the HTTP layer with the admin helper and decode
 * replies into wire types with decodeOne or decodeList. Some rows are seeded directly with
 * addCentre, addPraticien or insert, and scalar SQL reads the stored state to prove what a request
 * did or did not write.
 */
#include "server_test_helpers.h"
#include "wire/directory.h"
#include "wire/stats.h"

using namespace velorine;
using namespace velorine::testing;

// Each private slot is one test; Qt Test calls init before and cleanup after every one of them.
class TstDirectory : public QObject
{
    Q_OBJECT

private:
    // The service under test, owned by the fixture and replaced for every slot, so counts such as
    // "one centre" or "two accounts" start from the same state each time.
    std::unique_ptr<TestService> m_service;
    // Token of the service's administrator; it has to be refreshed right after m_service is
    // replaced because it is read from that instance.
    QString m_admin;

    // Sends a request as the administrator. A null body goes out as an empty QByteArray, as GET
    // and DELETE need; any other text is first parsed with parseJson and sent as a JSON value.
    HttpReply admin(const QByteArray& method, const QString& path, const char* body = nullptr)
    {
        return body ? m_service->call(method, path, parseJson(body), m_admin)
                    : m_service->call(method, path, QByteArray(), m_admin);
    }

private slots:
    // Skips the whole class when no backend is available, before any service is built.
    void initTestCase() { VELORINE_SKIP_WITHOUT_BACKEND(); }

    void init()
    {
        // The service must exist before the token is read on the next line.
        m_service = std::make_unique<TestService>();
        m_admin = m_service->adminToken();
    }

    // Releasing the service here lets the next init start again from an empty store.
    void cleanup() { m_service.reset(); }

    // Round-trips one centre through create, partial update, status change and list, checking that
    // every kind of field (text, null, nested JSON, weekly hours) comes back as it was sent.
    void centreRoundTripKeepsEveryField()
    {
        const auto created = admin(
            "POST", "/centre",
            R"({"nom": "Centre Étoile", "tel": "01 02", "email": "c@x.fr", "nv_pt": true, "accepte_urgences": false, "age_min_centre": 3, "age_max_centre": null, "no_show": "Deux absences", "annulation": "48 h", "numsiret": "123", "responsable": "Mme Roux", "informations": {"acces": {"adresse": "1 rue A", "pmr": true}, "tarifs": {"tiers_payant": "Oui"}, "preparer_visite": ["Carte vitale"]}, "horaire": {"lundi": ["08:00-12:00", "14:00-18:00"], "mardi": []}})");
        QCOMPARE(created.status, 201);
        const auto centre = decodeOne<Centre>(created);
        QCOMPARE(centre->nom, QStringLiteral("Centre Étoile"));
        // age_min_centre was sent as 3 and age_max_centre as null, so the first optional holds 3
        // and the second is empty.
        QCOMPARE(centre->ageMinCentre, std::optional<qint64>(3));
        QVERIFY(!centre->ageMaxCentre);
        // "mardi" was sent with an empty list and is still kept as a key, so a day without slots
        // is not dropped.
        QCOMPARE(centre->horaire.keys(), QStringList({"lundi", "mardi"}));
        QCOMPARE(centre->horaire.value("lundi").size(), 2);
        QCOMPARE(centre->informations->at("preparer_visite").as_array().size(), 1u);
        // statut_centre is absent from the body, yet the new centre reads as active; value() also
        // fails the test if the field is missing.
        QVERIFY(centre->statutCentre.value());

        const auto path = QStringLiteral("/centre/%1").arg(centre->idCentre);
        // Only nom and age_max_centre are sent here; the checks below show the other stored fields
        // are left alone.
        const auto patched = admin("PATCH", path, R"({"nom": "Centre Lune", "age_max_centre": 90})");
        QCOMPARE(patched.status, 200);
        const auto updated = decodeOne<Centre>(patched);
        QCOMPARE(updated->nom, QStringLiteral("Centre Lune"));
        QCOMPARE(updated->ageMaxCentre, std::optional<qint64>(90));
        // no_show is not in the patch and still holds its first value, so PATCH merges into the
        // stored centre rather than replacing it.
        QCOMPARE(updated->noShow, std::optional<QString>("Deux absences"));

        // The active flag is changed through its own /status route, not through PATCH.
        QCOMPARE(admin("PUT", path + "/status", R"({"statut_centre": false})").status, 200);
        const auto all = decodeList<Centre>(admin("GET", "/centre"));
        QCOMPARE(all.size(), 1);
        QVERIFY(!all.first()->statutCentre.value());
    }

    // Each row gives a refused body and the field name that the error message has to mention.
    void badCentreBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::newRow("no name") << QByteArray(R"({"tel": "1"})") << "nom";
        QTest::newRow("blank name") << QByteArray(R"({"nom": "  "})") << "nom";
        QTest::newRow("name not text") << QByteArray(R"({"nom": 4})") << "nom";
        QTest::newRow("age as text") << QByteArray(R"({"nom": "A", "age_min_centre": "3"})")
                                     << "age_min_centre";
        // Slots have to follow the colon form used by the valid bodies; here "h" separates hours
        // from minutes.
        QTest::newRow("unreadable hours")
            << QByteArray(R"({"nom": "A", "horaire": {"lundi": ["08h00-12h00"]}})") << "horaire";
        // A slot that ends before it starts is refused: 14:00 to 12:00 goes backwards.
        QTest::newRow("hours backwards")
            << QByteArray(R"({"nom": "A", "horaire": {"lundi": ["14:00-12:00"]}})") << "horaire";
        QTest::newRow("unknown day") << QByteArray(R"({"nom": "A", "horaire": {"funday": []}})") << "horaire";
        QTest::newRow("informations not object")
            << QByteArray(R"({"nom": "A", "informations": []})") << "informations";
    }

    // Posts each raw body as bytes, unparsed, then checks for 400, the field name in the message,
    // and that no centre row was written.
    void badCentreBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        const auto reply = m_service->call("POST", "/centre", body, m_admin);
        QCOMPARE(reply.status, 400);
        // On failure, QVERIFY2 prints the server's message so the wrong wording shows up at once.
        QVERIFY2(reply.message().contains(field), qPrintable(reply.message()));
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM centres").toInt(), 0);
    }

    // The age check compares with the stored value, not only with the patch body: with the minimum
    // already stored as 10, a patch setting the maximum to 5 is refused even though it carries no
    // minimum.
    void agesOutOfOrderAreRefused()
    {
        const auto centre = m_service->addCentre("A");
        const auto path = QStringLiteral("/centre/%1").arg(centre);
        QCOMPARE(admin("PATCH", path, R"({"age_min_centre": 10})").status, 200);
        QCOMPARE(admin("PATCH", path, R"({"age_max_centre": 5})").status, 400);
    }

    // PUT on /praticiens replaces the whole set of linked practitioners, yet keeps the hours of a
    // link that survives. Here {p1, p2} becomes {p2, p3}: p1 is dropped, p3 is added, and p2 keeps
    // the Monday slot it was given in between.
    void assignmentsReplaceTheWholeSet()
    {
        const auto centre = m_service->addCentre("A");
        const auto p1 = m_service->addPraticien("Durand", "Léa");
        const auto p2 = m_service->addPraticien("Martin", "Paul");
        const auto p3 = m_service->addPraticien("Petit", "Zoé");
        // Makes an account from only an email and a password and returns its id, used as the
        // operator to assign.
        const auto op = m_service->createAccount({"op@test.fr", "mot-de-passe-op"});
        const auto base = QStringLiteral("/centre/%1").arg(centre);
        QCOMPARE(admin("PUT", base + "/praticiens",
                       qPrintable(QStringLiteral(R"({"praticienIds": [%1, %2]})").arg(p1).arg(p2)))
                     .status,
                 200);
        // Sets p2's own hours at this centre on the link created just before; this is what the
        // replacement has to keep.
        QCOMPARE(
            admin(
                "POST", "/centre/horaire",
                qPrintable(
                    QStringLiteral(
                        R"({"praticienId": %1, "centreId": %2, "horaire_prat": {"lundi": ["09:00-12:00"]}})")
                        .arg(p2)
                        .arg(centre)))
                .status,
            200);
        QCOMPARE(admin("PUT", base + "/praticiens",
                       qPrintable(QStringLiteral(R"({"praticienIds": [%1, %2]})").arg(p2).arg(p3)))
                     .status,
                 200);
        QCOMPARE(
            admin("PUT", base + "/operatrices", qPrintable(QStringLiteral(R"({"userIds": [%1]})").arg(op)))
                .status,
            200);

        // Links are listed with the nested practitioner and centre, and the test expects p2 before
        // p3.
        const auto links = decodeList<PraticienCentreLink>(admin("GET", base + "/praticiens"));
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0]->praticienId, p2);
        QCOMPARE(links[0]->horairePrat.value("lundi").size(), 1); // kept across the replacement
        QCOMPARE(links[1]->praticien->nomPratic, std::optional<QString>("Petit"));
        QCOMPARE(links[1]->centre->idCentre, centre);

        // The centre list embeds its practitioners and operators, so both replacements show up
        // there too.
        const auto centres = decodeList<Centre>(admin("GET", "/centre"));
        QCOMPARE(centres[0]->praticiens.size(), 2);
        QCOMPARE(centres[0]->operatrices.size(), 1);
        QCOMPARE(centres[0]->operatrices[0]->email, QStringLiteral("op@test.fr"));

        // The reverse lookup, from the practitioner's side, finds p2 in just the one centre.
        const auto prat = decodeList<PraticienCentreLink>(
            admin("GET", QStringLiteral("/praticien-centre/%1/centres").arg(p2)));
        QCOMPARE(prat.size(), 1);
        QCOMPARE(prat[0]->centre->nom, QStringLiteral("A"));
    }

    // A replacement naming any practitioner that does not exist is refused as a whole. With p1 = 1
    // the body is {"praticienIds": [1001, 999]}; the reply is 404 and the existing link to p1 is
    // still the only one.
    void assignmentWithAnUnknownIdChangesNothing()
    {
        const auto centre = m_service->addCentre("A");
        const auto p1 = m_service->addPraticien("Durand", "Léa");
        m_service->linkPraticienCentre(p1, centre);
        const auto reply = admin("PUT", QStringLiteral("/centre/%1/praticiens").arg(centre),
                                 qPrintable(QStringLiteral(R"({"praticienIds": [%1, 999]})").arg(p1 + 1000)));
        QCOMPARE(reply.status, 404);
        // scalar reads the first row, and p1's link is expected to be the one still there.
        QCOMPARE(m_service->scalar("SELECT praticien_id FROM praticien_centres").toLongLong(), p1);
        // A string where an id list is expected is a 400, not a 404.
        QCOMPARE(admin("PUT", QStringLiteral("/centre/%1/praticiens").arg(centre), R"({"praticienIds": "1"})")
                     .status,
                 400);
    }

    // Builds a practitioner with specialties, a document and motif settings, then checks that a
    // partial update and the list read keep all of these links.
    void practitionerWithLinksDecodes()
    {
        const auto specialty = m_service->addSpecialite("Orthodontie");
        // The motif carries its prerequisites as a JSON object string.
        const auto motif = m_service->addMotif(specialty, "Bilan", R"({"Pano": true, "ConeBeam": false})");
        const auto doc = m_service->addDocument("Radio");
        const auto created = admin(
            "POST", "/praticien",
            R"({"nom_pratic": "Durand", "prenom_pratic": "Léa", "age_min_prat": null, "age_max_prat": 16, "urgence": true, "restriction": {"retard": "10 min", "organisation": ["a"], "notesurgences": ""}})");
        QCOMPARE(created.status, 201);
        const auto id = decodeOne<Praticien>(created)->idPraticien;
        const auto base = QStringLiteral("/praticien/%1").arg(id);
        // The same specialty id is sent twice; the list below still shows one specialty, so
        // duplicates collapse into one link.
        QCOMPARE(admin("PUT", base + "/specialites",
                       qPrintable(QStringLiteral(R"({"specialiteIds": [%1, %1]})").arg(specialty)))
                     .status,
                 200);
        QCOMPARE(admin("POST", "/documents/assign",
                       qPrintable(QStringLiteral(R"({"praticienId": %1, "documents": [{"documentId": %2}]})")
                                      .arg(id)
                                      .arg(doc)))
                     .status,
                 200);
        // Stores the duration and the days for one motif of this practitioner; the reply is the
        // link with the motif nested.
        const auto settings =
            admin("POST", QStringLiteral("/praticien-motifs/%1/praticien/%2").arg(motif).arg(id),
                  R"({"duree": 30, "jours_motif": {"mardi": [{"periode": "après-midi"}]}})");
        QCOMPARE(settings.status, 200);
        const auto link = decodeOne<PraticienMotifConsultationLink>(settings);
        QCOMPARE(link->duree, 30);
        QCOMPARE(link->motif->nom, QStringLiteral("Bilan"));

        // Sends only the family name and the emergency flag; the first name must survive, as
        // checked below.
        QCOMPARE(admin("PUT", base, R"({"nom_pratic": "Durand-Roux", "urgence": false})").status, 200);
        const auto all = decodeList<Praticien>(admin("GET", "/praticien"));
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0]->nomPratic, std::optional<QString>("Durand-Roux"));
        QCOMPARE(all[0]->prenomPratic, std::optional<QString>("Léa"));
        QVERIFY(!all[0]->urgence);
        QCOMPARE(all[0]->specialites.size(), 1);
        QCOMPARE(all[0]->specialites[0]->nomSpec, QStringLiteral("Orthodontie"));
        QCOMPARE(all[0]->documents.size(), 1);
        // restriction is stored as a free JSON object and read back field by field.
        QCOMPARE(all[0]->restriction->at("retard").as_string(), "10 min");

        // Nested JSON in jours_motif survives storage: mardi, first entry, periode.
        const auto motifs = decodeList<PraticienMotifConsultationLink>(
            admin("GET", QStringLiteral("/praticien-motifs/praticien/%1").arg(id)));
        QCOMPARE(motifs.size(), 1);
        QCOMPARE(motifs[0]->joursMotif->at("mardi").as_array()[0].as_object().at("periode").as_string(),
                 "après-midi");
        // Storing again replaces the settings for that motif.
        admin("POST", QStringLiteral("/praticien-motifs/%1/praticien/%2").arg(motif).arg(id),
              R"({"duree": 0, "jours_motif": {}})");
        // Still one row after the second POST, so the settings were replaced, not appended.
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM praticien_motifs").toInt(), 1);
        // The duration now comes from the second POST.
        QCOMPARE(m_service->scalar("SELECT duree FROM praticien_motifs").toInt(), 0);
    }

    // A centre's specialties are those of the practitioners linked to it. Both specialties have a
    // motif, but only "Implantologie" is held by p, who works at the centre, so "Pédodontie" is
    // left out.
    void centreSpecialitesListTheMotifsOfItsPractitioners()
    {
        const auto centre = m_service->addCentre("A");
        const auto p = m_service->addPraticien("Durand", "Léa");
        m_service->linkPraticienCentre(p, centre);
        const auto used = m_service->addSpecialite("Implantologie");
        const auto unused = m_service->addSpecialite("Pédodontie");
        m_service->addMotif(used, "Pose");
        m_service->addMotif(unused, "Contrôle");
        // The practitioner-specialty link is written straight into its table, without any request.
        m_service->insert("praticien_specialites", {{"praticien_id", p}, {"specialite_id", used}});
        const auto list = decodeList<SpecialiteAvecMotifs>(
            admin("GET", QStringLiteral("/centre/%1/specialites").arg(centre)));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0]->nomSpec, QStringLiteral("Implantologie"));
        QCOMPARE(list[0]->motifs.size(), 1);
        QCOMPARE(list[0]->motifs[0]->nom, QStringLiteral("Pose"));
    }

    // A specialty or document still referenced is refused with 409 and kept. Deleting the motif
    // removes the practitioner settings that point to it, which frees the specialty; a second
    // delete of either then gives 404.
    void deletingWhatOthersUseIsAConflict()
    {
        const auto specialty = m_service->addSpecialite("Parodontie");
        const auto motif = m_service->addMotif(specialty, "Détartrage");
        const auto doc = m_service->addDocument("Ordonnance");
        const auto p = m_service->addPraticien("Durand", "Léa");
        m_service->insert("praticien_documents", {{"praticien_id", p}, {"document_id", doc}});
        // This settings row holds the motif, and through it the specialty, in use.
        m_service->insert("praticien_motifs", {{"praticien_id", p}, {"motif_id", motif}, {"duree", 20}});

        QCOMPARE(admin("DELETE", QStringLiteral("/specialites/%1").arg(specialty)).status, 409);
        QCOMPARE(admin("DELETE", QStringLiteral("/documents/%1").arg(doc)).status, 409);
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM specialites").toInt(), 1);
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM documents").toInt(), 1);

        // A motif takes its practitioners' settings with it; then the specialty is free.
        QCOMPARE(admin("DELETE", QStringLiteral("/motifs/%1").arg(motif)).status, 204);
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM praticien_motifs").toInt(), 0);
        QCOMPARE(admin("DELETE", QStringLiteral("/specialites/%1").arg(specialty)).status, 204);
        QCOMPARE(admin("DELETE", QStringLiteral("/specialites/%1").arg(specialty)).status, 404);
        QCOMPARE(admin("DELETE", QStringLiteral("/motifs/%1").arg(motif)).status, 404);
    }

    // Create, update, list and delete for specialties, motifs and documents, including the boolean
    // flags and the prerequisites object of a motif.
    void specialtiesMotifsAndDocumentsRoundTrip()
    {
        const auto specialty =
            decodeOne<Specialite>(admin("POST", "/specialites", R"({"nom_spec": "Endodontie"})"));
        QCOMPARE(
            decodeOne<Specialite>(admin("PUT", QStringLiteral("/specialites/%1").arg(specialty->idSpecialite),
                                        R"({"nom_spec": "Endo"})"))
                ->nomSpec,
            QStringLiteral("Endo"));
        const auto body =
            QStringLiteral(
                R"({"nom": "Dévitalisation", "nouveau_patient": true, "patient_existant": false, "enfant": false, "prerequis": {"Pano": true, "ConeBeam": false}, "specialiteId": %1})")
                .arg(specialty->idSpecialite);
        const auto motif = decodeOne<MotifConsultation>(admin("POST", "/motifs", qPrintable(body)));
        QCOMPARE(motif->specialiteId, specialty->idSpecialite);
        QVERIFY(motif->nouveauPatient);
        QCOMPARE(motif->prerequis.at("Pano").as_bool(), true);
        QCOMPARE(decodeList<MotifConsultation>(
                     admin("GET", QStringLiteral("/motifs/specialite/%1").arg(specialty->idSpecialite)))
                     .size(),
                 1);
        // A motif pointing to a specialty that does not exist is refused with 404.
        QCOMPARE(admin("POST", "/motifs", R"({"nom": "X", "specialiteId": 999})").status, 404);
        QCOMPARE(decodeList<Specialite>(admin("GET", "/specialites")).size(), 1);

        const auto doc = decodeOne<Document>(
            admin("POST", "/documents", R"({"libelle": "Carte vitale", "description": null})"));
        // description was sent as null, so the optional is empty.
        QVERIFY(!doc->description);
        const auto edited =
            decodeOne<Document>(admin("PUT", QStringLiteral("/documents/%1").arg(doc->idDocument),
                                      R"({"libelle": "Carte Vitale", "description": "à jour"})"));
        QCOMPARE(edited->description, std::optional<QString>("à jour"));
        QCOMPARE(decodeList<Document>(admin("GET", "/documents")).size(), 1);
        QCOMPARE(admin("DELETE", QStringLiteral("/documents/%1").arg(doc->idDocument)).status, 204);
    }

    // The name holds quotes, a backslash, SQL-like text, a guillemet and a four-byte emoji. It
    // must come back unchanged, both in the create reply and in a later list.
    void textsAreStoredAsGiven()
    {
        const char* tricky = "Robert'); DROP TABLE centres;-- « ' \" \\ 😀";
        // Built as a boost::json object, so the JSON serializer does the escaping and nothing is
        // quoted by hand in a raw string.
        boost::json::object body{{"nom", tricky}};
        const auto reply = m_service->call("POST", "/centre", boost::json::value(body), m_admin);
        QCOMPARE(reply.status, 201);
        QCOMPARE(decodeOne<Centre>(reply)->nom, QString::fromUtf8(tricky));
        QCOMPARE(decodeList<Centre>(admin("GET", "/centre")).first()->nom, QString::fromUtf8(tricky));
    }

    // Account rules: the password never appears in a reply, an email that differs only in case is
    // a duplicate, a short password and an unknown role are refused, an update without a password
    // keeps the old one, and a deactivated account can no longer sign in.
    void accountsAreManaged()
    {
        const auto created = admin(
            "POST", "/users",
            R"({"email": "Lea@Test.fr", "password": "douze caracteres", "nom": "Durand", "prenom": "Léa", "role": "OPERATRICE"})");
        QCOMPARE(created.status, 201);
        // Checks the raw reply text, so no key and no value containing "password" is sent back.
        QVERIFY(!created.body.contains("password"));
        const auto account = decodeOne<Operatrice>(created);
        QCOMPARE(account->role, QStringLiteral("OPERATRICE"));
        QCOMPARE(
            admin(
                "POST", "/users",
                R"({"email": "lea@test.fr", "password": "douze caracteres", "nom": "D", "prenom": "L", "role": "OPERATRICE"})")
                .status,
            409);
        QCOMPARE(
            admin(
                "POST", "/users",
                R"({"email": "b@test.fr", "password": "court", "nom": "D", "prenom": "L", "role": "OPERATRICE"})")
                .status,
            400);
        QCOMPARE(
            admin(
                "POST", "/users",
                R"({"email": "c@test.fr", "password": "douze caracteres", "nom": "D", "prenom": "L", "role": "CHEF"})")
                .status,
            400);

        const auto path = QStringLiteral("/users/%1").arg(account->idUser);
        // The body has no password field; the sign-in below proves the stored password is
        // unchanged.
        const auto edited = decodeOne<Operatrice>(admin(
            "PUT", path,
            R"({"email": "lea@test.fr", "nom": "Durand", "prenom": "Léa", "role": "ADMIN", "statut": true})"));
        QCOMPARE(edited->role, QStringLiteral("ADMIN"));
        // signIn returns a token, and an empty one when the sign-in is refused.
        QVERIFY(!m_service->signIn("lea@test.fr", "douze caracteres").isEmpty()); // password kept
        QCOMPARE(admin("PUT", path, R"({"password": "un nouveau secret"})").status, 200);
        QVERIFY(!m_service->signIn("lea@test.fr", "un nouveau secret").isEmpty());
        QCOMPARE(admin("PUT", path + "/status", R"({"actif": false})").status, 200);
        // After deactivation, the same credentials give no token.
        QVERIFY(m_service->signIn("lea@test.fr", "un nouveau secret").isEmpty());

        const auto all = decodeList<Operatrice>(admin("GET", "/users/operatrices"));
        QCOMPARE(all.size(), 2); // the administrator of the fixture, then Léa
        // Léa is the second entry and is now inactive.
        QVERIFY(!all[1]->statut.value());
    }

    // The fixture has a single administrator, and the service refuses both to deactivate and to
    // demote it, so the store always keeps one active administrator.
    void theLastActiveAdministratorStays()
    {
        const auto onlyAdmin =
            m_service->scalar("SELECT id_user FROM users WHERE role = 'ADMIN'").toLongLong();
        QCOMPARE(
            admin("PUT", QStringLiteral("/users/%1/status").arg(onlyAdmin), R"({"actif": false})").status,
            409);
        QCOMPARE(admin("PUT", QStringLiteral("/users/%1").arg(onlyAdmin), R"({"role": "OPERATRICE"})").status,
                 409);
        // Both refusals left the administrator active and in its role.
        QCOMPARE(m_service->scalar("SELECT COUNT(*) FROM users WHERE role = 'ADMIN' AND statut").toInt(), 1);
    }

    // Seeds centres, practitioners and operators with known active flags and links, then checks
    // each count endpoint against them.
    void countsDecode()
    {
        const auto a = m_service->addCentre("A");
        // The second argument marks centre B as inactive, giving one active and one inactive
        // centre.
        const auto b = m_service->addCentre("B", false);
        const auto p = m_service->addPraticien("Durand", "Léa");
        m_service->addPraticien("Martin", "Paul", false);
        m_service->linkPraticienCentre(p, a);
        // op1 is active and attached to both centres; op2 is inactive and attached to B only.
        m_service->createAccount({"op1@test.fr", "mot-de-passe-op", "OPERATRICE", "A", "B", {a, b}});
        m_service->createAccount({"op2@test.fr", "mot-de-passe-op", "OPERATRICE", "A", "B", {b}, false});

        const auto centres = decodeOne<Stats>(admin("GET", "/centre/stats"));
        QCOMPARE(centres->actifs, 1);
        QCOMPARE(centres->inactifs, 1);
        QCOMPARE(admin("GET", "/centre/stats").json().at("total").as_int64(), 2);
        QCOMPARE(decodeOne<Stats>(admin("GET", "/praticien/stats"))->inactifs, 1);
        // The fixture's administrator is left out of the count, so only the two operators are
        // counted: one active, one inactive.
        const auto users = decodeOne<Stats>(admin("GET", "/users/stats")); // operators only
        QCOMPARE(users->actifs, 1);
        QCOMPARE(users->inactifs, 1);

        // Centre A has practitioner p, and B has none; the test expects A first.
        const auto praticiens = decodeList<CentreStats>(admin("GET", "/centre/praticiens-per-centre"));
        QCOMPARE(praticiens.size(), 2);
        QCOMPARE(praticiens[0]->nbPraticiens, 1);
        QCOMPARE(praticiens[1]->nbPraticiens, 0);
        const auto operatrices = decodeList<CentreStats>(admin("GET", "/centre/operatrices-per-centre"));
        QCOMPARE(operatrices[0]->nbOperatrices, 1);
        // B counts op1 and the inactive op2, so an operator's active flag does not change this
        // count.
        QCOMPARE(operatrices[1]->nbOperatrices, 2);
        QCOMPARE(operatrices[1]->nomCentre, QStringLiteral("B"));
    }
};

// Registers the class with the project's test runner through its macro.
VELORINE_TEST_BOTH_BACKENDS(TstDirectory)
#include "tst_directory.moc"
