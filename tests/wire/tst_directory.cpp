/*
 * Tests how the directory records turn JSON into objects and back. fromJson must name the exact
 * key it rejects, and toJson must write keys in a fixed order with absent values as null. The
 * tests also cover filtering of nested lists, statuses that can be watched, clones that stand
 * alone, and list answers that fail as a whole. The table-driven cases all go through the local
 * encode helper, which maps a record name to that record's fromJson and then its toJson.
 * failingKey runs a callable and returns the key that failed, or the decoded marker when nothing
 * did.
 */
#include "wire/directory.h"
#include "wire_test_support.h"

#include <QPropertyNotifier>

using namespace velorine;
using velorine::test::decoded;
using velorine::test::failingKey;
using velorine::test::js;
using velorine::test::text;

namespace {

// toJson of each directory record that has one, by record name.
boost::json::object encode(const QString& record, const boost::json::value& value)
{
    // Each branch decodes and then encodes, so a decoding failure is raised inside the callable
    // that failingKey runs.
    if (record == u"Centre")
        return Centre::fromJson(value)->toJson();
    if (record == u"Praticien")
        return Praticien::fromJson(value)->toJson();
    if (record == u"Specialite")
        return Specialite::fromJson(value)->toJson();
    if (record == u"MotifConsultation")
        return MotifConsultation::fromJson(value)->toJson();
    if (record == u"Document")
        return Document::fromJson(value)->toJson();
    if (record == u"PraticienCentreLink")
        return PraticienCentreLink::fromJson(value)->toJson();
    if (record == u"PraticienSpecialiteLink")
        return PraticienSpecialiteLink::fromJson(value)->toJson();
    if (record == u"PraticienMotifConsultationLink")
        return PraticienMotifConsultationLink::fromJson(value)->toJson();
    if (record == u"PraticienDocumentLink")
        return PraticienDocumentLink::fromJson(value)->toJson();
    if (record == u"SpecialiteAvecMotifs")
        return SpecialiteAvecMotifs::fromJson(value)->toJson();
    // Operatrice is only decoded and an empty object is returned, so it is used in
    // decodingFailures but not in writtenForms.
    if (record == u"Operatrice") {
        Operatrice::fromJson(value);
        return {};
    }
    // A record name with no branch stops the run through qFatal, so a mistyped row cannot pass.
    qFatal("unknown record");
}

} // namespace

class TestDirectory : public QObject
{
    Q_OBJECT

private slots:
    void decodingFailures_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key");
        const auto row = [](const char* name, const char* record, const char* input, const QString& key) {
            QTest::newRow(name) << QString::fromUtf8(record) << QByteArray(input) << key;
        };
        // ok holds the decoded marker, so rows expecting it must decode without failure.
        const QString ok = decoded;
        row("centre minimal", "Centre", R"({"id_centre":1})", ok);
        row("centre without id", "Centre", R"({"nom":"A"})", "id_centre");
        // Ids must be JSON integers: 1.0 is refused even though its value is whole.
        row("centre real id", "Centre", R"({"id_centre":1.0})", "id_centre");
        row("centre status null", "Centre", R"({"id_centre":1,"statut_centre":null})", ok);
        // A status may be a boolean or null; 0 is refused, and numbers written as text are not
        // converted either.
        row("centre status zero", "Centre", R"({"id_centre":1,"statut_centre":0})", "statut_centre");
        row("centre name number", "Centre", R"({"id_centre":1,"nom":7})", "nom");
        row("centre age as text", "Centre", R"({"id_centre":1,"age_min_centre":"3"})", "age_min_centre");
        row("centre informations array", "Centre", R"({"id_centre":1,"informations":[]})", "informations");
        // A practitioners object is tolerated (centreLists shows it leaves the list empty), but a
        // non-object array element fails on the list's own key.
        row("centre practitioners object", "Centre", R"({"id_centre":1,"praticiens":{"a":1}})", ok);
        row("centre practitioner not object", "Centre", R"({"id_centre":1,"praticiens":[1]})", "praticiens");
        // A failure inside a nested element reports the inner key, here id_praticien, rather than
        // the list's key.
        row("centre practitioner without id", "Centre",
            R"({"id_centre":1,"praticiens":[{"nom_pratic":"X"}]})", "id_praticien");
        row("centre operator without role", "Centre",
            R"({"id_centre":1,"operatrices":[{"id_user":1,"email":"a@b.fr","nom":"N","prenom":"P"}]})",
            "role");
        // A restriction of the wrong type is tolerated and written back as null, while urgence
        // given as text fails.
        row("practitioner restriction text", "Praticien", R"({"id_praticien":1,"restriction":"x"})", ok);
        row("practitioner emergency text", "Praticien", R"({"id_praticien":1,"urgence":"oui"})", "urgence");
        row("practitioner bad centre link", "Praticien",
            R"({"id_praticien":1,"centres":[{"centre":{"id_centre":"4"}}]})", "id_centre");
        row("practitioner bad motif link", "Praticien", R"({"id_praticien":1,"motifs":[{"duree":"30"}]})",
            "duree");
        row("practitioner specialty link not object", "Praticien",
            R"({"id_praticien":1,"specialites":["x"]})", "specialites");
        row("operator without role", "Operatrice", R"({"id_user":1,"email":"a@b.fr","nom":"N","prenom":"P"})",
            "role");
        // A null email is refused, so email must be a string.
        row("operator null email", "Operatrice",
            R"({"id_user":1,"email":null,"nom":"N","prenom":"P","role":"OPERATRICE"})", "email");
        row("specialty without name", "Specialite", R"({"id_specialite":1})", "nom_spec");
        row("motif name number", "MotifConsultation", R"({"id_motif":1,"nom":3})", "nom");
        // Prerequisites accept any content, here a mixed array.
        row("motif prerequisites anything", "MotifConsultation", R"({"id_motif":1,"prerequis":[1,"a"]})", ok);
        row("document without id", "Document", R"({"libelle":"Carte vitale"})", "id_document");
        row("centre link bad nested centre", "PraticienCentreLink", R"({"centre":{"nom":"A"}})", "id_centre");
        // A centre given as text is tolerated, while a nested centre object without id_centre
        // fails on that key.
        row("centre link centre text", "PraticienCentreLink", R"({"centre":"A"})", ok);
        row("motif link reserved days array", "PraticienMotifConsultationLink", R"({"jours_motif":[]})",
            "jours_motif");
        row("motif link duration real", "PraticienMotifConsultationLink", R"({"duree":15.5})", "duree");
        // Both spellings of a link's ids are type-checked, and each failure names the spelling
        // that was given.
        row("document link id text", "PraticienDocumentLink", R"({"praticienId":"3"})", "praticienId");
        row("document link snake id text", "PraticienDocumentLink", R"({"document_id":"3"})", "document_id");
        // motifs must be an array of objects: a wrong container or element fails on motifs, and a
        // bad motif fails on its own key.
        row("specialty motifs object", "SpecialiteAvecMotifs", R"({"id_specialite":1,"motifs":{}})",
            "motifs");
        row("specialty motif not object", "SpecialiteAvecMotifs", R"({"id_specialite":1,"motifs":[[]]})",
            "motifs");
        row("specialty motif without id", "SpecialiteAvecMotifs", R"({"id_specialite":1,"motifs":[{}]})",
            "id_motif");
    }

    void decodingFailures()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        // The input is parsed and then encoded, and the key failingKey reports must equal the
        // row's key.
        QCOMPARE(failingKey([&] { encode(record, json::parse(input)); }), key);
    }

    // Keys written in their fixed order, absent values as null, from representative answers.
    void writtenForms_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // Lists of practitioners and operators are not written, and "8:00" is written as "08:00",
        // so hours are padded to two digits.
        QTest::newRow("full centre")
            << QStringLiteral("Centre")
            << QByteArray(
                   R"({"statut_centre":false,"informations":{"tarifs":{"tiers_payant":"Oui"},"acces":{"pmr":true}},)"
                   R"("annulation":"48 h","no_show":"Facturé","age_max_centre":99,"age_min_centre":3,)"
                   R"("accepte_urgences":true,"nv_pt":false,"horaire":{"lundi":["8:00-12:00"]},"numsiret":"123",)"
                   R"("responsable":"Dr Roux","email":"c@x.fr","tel":"01","nom":"Centre Ouest","id_centre":7,)"
                   R"("praticiens":[{"id_praticien":2}],"operatrices":[]})")
            << QByteArray(R"({"id_centre":7,"nom":"Centre Ouest","tel":"01","email":"c@x.fr",)"
                          R"("responsable":"Dr Roux","numsiret":"123","horaire":{"lundi":["08:00-12:00"]},)"
                          R"("nv_pt":false,"accepte_urgences":true,"age_min_centre":3,"age_max_centre":99,)"
                          R"("no_show":"Facturé","annulation":"48 h",)"
                          R"("informations":{"tarifs":{"tiers_payant":"Oui"},"acces":{"pmr":true}},)"
                          R"("statut_centre":false})");
        // A horaire that is not an object is written as {}. nom, tel and email default to "",
        // other optional fields to null, and statut_centre to true.
        QTest::newRow("bare centre")
            << QStringLiteral("Centre") << QByteArray(R"({"id_centre":1,"horaire":"lundi"})")
            << QByteArray(R"({"id_centre":1,"nom":"","tel":"","email":"","responsable":null,"numsiret":null,)"
                          R"("horaire":{},"nv_pt":null,"accepte_urgences":null,"age_min_centre":null,)"
                          R"("age_max_centre":null,"no_show":null,"annulation":null,"informations":null,)"
                          R"("statut_centre":true})");
        QTest::newRow("practitioner")
            << QStringLiteral("Praticien")
            << QByteArray(R"({"statut_praticien":false,"urgence":true,"age_max_prat":12,"age_min_prat":null,)"
                          R"("restriction":{"retard":"10 min","organisation":["a"]},"prenom_pratic":"Léa",)"
                          R"("nom_pratic":"Roux","id_praticien":4})")
            << QByteArray(R"({"id_praticien":4,"nom_pratic":"Roux","prenom_pratic":"Léa",)"
                          R"("restriction":{"retard":"10 min","organisation":["a"]},"age_min_prat":null,)"
                          R"("age_max_prat":12,"urgence":true,"statut_praticien":false})");
        // The text restriction becomes null; urgence defaults to false and statut_praticien to
        // true.
        QTest::newRow("practitioner restriction text")
            << QStringLiteral("Praticien") << QByteArray(R"({"id_praticien":4,"restriction":"x"})")
            << QByteArray(
                   R"({"id_praticien":4,"nom_pratic":null,"prenom_pratic":null,"restriction":null,)"
                   R"("age_min_prat":null,"age_max_prat":null,"urgence":false,"statut_praticien":true})");
        // Only nom_spec is written; the id is dropped.
        QTest::newRow("specialty") << QStringLiteral("Specialite")
                                   << QByteArray(R"({"id_specialite":3,"nom_spec":"Orthodontie"})")
                                   << QByteArray(R"({"nom_spec":"Orthodontie"})");
        QTest::newRow("motif")
            << QStringLiteral("MotifConsultation")
            << QByteArray(
                   R"({"specialiteId":3,"prerequis":{"Pano":true,"ConeBeam":false},"enfant":true,)"
                   R"("patient_existant":true,"nouveau_patient":false,"nom":"Détartrage","id_motif":9})")
            << QByteArray(
                   R"({"id_motif":9,"nom":"Détartrage","nouveau_patient":false,"patient_existant":true,)"
                   R"("enfant":true,"prerequis":{"Pano":true,"ConeBeam":false},"specialiteId":3})");
        // Missing motif fields default: booleans false, nom "", prerequis null and specialiteId 0.
        QTest::newRow("motif without prerequisites")
            << QStringLiteral("MotifConsultation") << QByteArray(R"({"id_motif":9})")
            << QByteArray(R"({"id_motif":9,"nom":"","nouveau_patient":false,"patient_existant":false,)"
                          R"("enfant":false,"prerequis":null,"specialiteId":0})");
        QTest::newRow("document")
            << QStringLiteral("Document")
            << QByteArray(R"({"description":null,"libelle":"Carte vitale","id_document":2})")
            << QByteArray(R"({"id_document":2,"libelle":"Carte vitale","description":null})");
        // Links drop their nested objects and write only the ids and the schedule.
        QTest::newRow("centre link")
            << QStringLiteral("PraticienCentreLink")
            << QByteArray(R"({"praticien":{"id_praticien":4},"horaire_prat":{"mardi":["09:00-12:00"]},)"
                          R"("centre":{"id_centre":7},"centreId":7,"praticienId":4})")
            << QByteArray(R"({"praticienId":4,"centreId":7,"horaire_prat":{"mardi":["09:00-12:00"]}})");
        QTest::newRow("specialty link")
            << QStringLiteral("PraticienSpecialiteLink")
            << QByteArray(R"({"specialite":{"id_specialite":3,"nom_spec":"X"},"jours_dedie":["lundi"],)"
                          R"("specialiteId":3,"praticienId":4})")
            << QByteArray(R"({"praticienId":4,"specialiteId":3,"jours_dedie":["lundi"]})");
        // Missing link ids are written as 0 and missing days as null.
        QTest::newRow("specialty link bare")
            << QStringLiteral("PraticienSpecialiteLink") << QByteArray("{}")
            << QByteArray(R"({"praticienId":0,"specialiteId":0,"jours_dedie":null})");
        QTest::newRow("motif link bare")
            << QStringLiteral("PraticienMotifConsultationLink")
            << QByteArray(R"({"duree":20,"jours_motif":null})")
            << QByteArray(R"({"praticienId":0,"motifId":0,"duree":20,"jours_motif":null})");
        // snake_case keys are read and written back in camelCase; a missing remarque is null and
        // obligatoire defaults to false.
        QTest::newRow("document link snake keys")
            << QStringLiteral("PraticienDocumentLink")
            << QByteArray(R"({"praticien_id":4,"document_id":2,"obligatoire":true})")
            << QByteArray(R"({"praticienId":4,"documentId":2,"obligatoire":true,"remarque":null})");
        // When both spellings are present, the camelCase value wins if it is not null: praticienId
        // 5 beats 4, while the null documentId falls back to document_id 2.
        QTest::newRow("document link camel keys first")
            << QStringLiteral("PraticienDocumentLink")
            << QByteArray(
                   R"({"praticien_id":4,"praticienId":5,"documentId":null,"document_id":2,"remarque":"r"})")
            << QByteArray(R"({"praticienId":5,"documentId":2,"obligatoire":false,"remarque":"r"})");
        // Nested motifs are written in full, with each motif's defaults filled in.
        QTest::newRow("specialty with motifs")
            << QStringLiteral("SpecialiteAvecMotifs")
            << QByteArray(
                   R"({"motifs":[{"id_motif":1,"nom":"Urgence"}],"nom_spec":"Dentaire","id_specialite":3})")
            << QByteArray(
                   R"({"id_specialite":3,"nom_spec":"Dentaire","motifs":[{"id_motif":1,"nom":"Urgence",)"
                   R"("nouveau_patient":false,"patient_existant":false,"enfant":false,"prerequis":null,)"
                   R"("specialiteId":0}]})");
        // Null motifs become an empty array, and a missing nom_spec becomes "".
        QTest::newRow("specialty with null motifs")
            << QStringLiteral("SpecialiteAvecMotifs") << QByteArray(R"({"id_specialite":3,"motifs":null})")
            << QByteArray(R"({"id_specialite":3,"nom_spec":"","motifs":[]})");
    }

    void writtenForms()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(text(encode(record, json::parse(input))), output);
    }

    void centreLists()
    {
        const CentrePtr centre = Centre::fromJson(js(
            R"({"id_centre":1,"praticiens":[{"id_praticien":2},{"id_praticien":3}],)"
            R"("operatrices":[{"id_user":5,"email":"a@b.fr","nom":"N","prenom":"P","role":"OPERATRICE","statut":false}]})"));
        QCOMPARE(centre->praticiens.size(), 2);
        QCOMPARE(centre->praticiens.at(1)->idPraticien, 3);
        QCOMPARE(centre->operatrices.size(), 1);
        // statut is a property, so value() reads the decoded false.
        QCOMPARE(centre->operatrices.at(0)->statut.value(), false);

        // Null or a non-array value both yield an empty list rather than a failure.
        for (const char* absent :
             {R"({"id_centre":1,"praticiens":null})", R"({"id_centre":1,"praticiens":"x"})"})
            QVERIFY(Centre::fromJson(js(absent))->praticiens.isEmpty());
    }

    // A specialty entry is kept only if it has a nested specialite object, so the one with just
    // specialiteId is dropped, leaving one; the document entry whose document is null is dropped
    // the same way.
    void practitionerKeepsNestedSpecialtiesAndDocuments()
    {
        const PraticienPtr praticien = Praticien::fromJson(js(
            R"({"id_praticien":1,"specialites":[{"specialiteId":3},{"specialite":{"id_specialite":4,"nom_spec":"Implanto"}}],)"
            R"("documents":[{"documentId":2,"document":{"id_document":2,"libelle":"Ordonnance"}},{"document":null}],)"
            R"("centres":[{"centreId":7,"horaire_prat":{"lundi":["09:00-10:00"]}}],"motifs":[{"motifId":2}]})"));
        QCOMPARE(praticien->specialites.size(), 1);
        QCOMPARE(praticien->specialites.at(0)->nomSpec, QStringLiteral("Implanto"));
        QCOMPARE(praticien->documents.size(), 1);
        QCOMPARE(praticien->documents.at(0)->libelle, QStringLiteral("Ordonnance"));
    }

    // A list row watches the status and redraws when a controller flips it.
    void statusesAreObservable()
    {
        const CentrePtr centre = Centre::fromJson(js(R"({"id_centre":1})"));
        const PraticienPtr praticien =
            Praticien::fromJson(js(R"({"id_praticien":1,"statut_praticien":false})"));
        const OperatricePtr operatrice = Operatrice::fromJson(
            js(R"({"id_user":1,"email":"a@b.fr","nom":"N","prenom":"P","role":"OPERATRICE"})"));
        QList<bool> seen;
        // The notifiers are held in locals because a QPropertyNotifier stops notifying once
        // destroyed; each callback appends the new value, so seen records the assignments in
        // order.
        const QPropertyNotifier centreWatch =
            centre->statutCentre.addNotifier([&] { seen << centre->statutCentre; });
        const QPropertyNotifier praticienWatch =
            praticien->statutPraticien.addNotifier([&] { seen << praticien->statutPraticien; });
        const QPropertyNotifier operatriceWatch =
            operatrice->statut.addNotifier([&] { seen << operatrice->statut; });
        centre->statutCentre = false;
        praticien->statutPraticien = true;
        operatrice->statut = false;
        QCOMPARE(seen, QList<bool>({false, true, false}));
        // toJson reads the current property values, so each flipped status appears as the last key
        // written.
        QVERIFY(text(centre->toJson()).endsWith(R"("statut_centre":false})"));
        QVERIFY(text(praticien->toJson()).endsWith(R"("statut_praticien":true})"));
    }

    void clonesAreIndependent()
    {
        const CentrePtr centre = Centre::fromJson(
            js(R"({"id_centre":1,"nom":"A","horaire":{"lundi":["08:00-09:00"]},"statut_centre":false})"));
        const CentrePtr copy = centre->clone();
        // clone returns a separate object with identical JSON; changing the copy's status leaves
        // the original's false unchanged.
        QVERIFY(copy != centre);
        QCOMPARE(text(copy->toJson()), text(centre->toJson()));
        copy->statutCentre = true;
        QCOMPARE(centre->statutCentre.value(), false);

        const PraticienPtr praticien =
            Praticien::fromJson(js(R"({"id_praticien":2,"statut_praticien":false})"));
        QCOMPARE(text(praticien->clone()->toJson()), text(praticien->toJson()));
        const OperatricePtr operatrice = Operatrice::fromJson(
            js(R"({"id_user":1,"email":"a@b.fr","nom":"N","prenom":"P","role":"ADMIN","statut":false})"));
        // The operator's clone keeps both its status and its role.
        const OperatricePtr operatriceCopy = operatrice->clone();
        QCOMPARE(operatriceCopy->statut.value(), false);
        QCOMPARE(operatriceCopy->role, QStringLiteral("ADMIN"));
    }

    void listAnswers()
    {
        const QList<CentrePtr> centres =
            json::decodeList<Centre>(js(R"([{"id_centre":1},{"id_centre":2}])"), "Centre");
        QCOMPARE(centres.size(), 2);
        QCOMPARE(centres.at(1)->idCentre, 2);
        // decodeList needs a JSON array; an object fails on the whole value rather than on any
        // key.
        QCOMPARE(failingKey([] { json::decodeList<Centre>(js(R"({"id_centre":1})"), "Centre"); }),
                 velorine::test::wholeValue);
        // One faulty element fails the whole answer.
        QCOMPARE(failingKey([] {
                     json::decodeList<Centre>(js(R"([{"id_centre":1},{"id_centre":"2"}])"), "Centre");
                 }),
                 QStringLiteral("id_centre"));
        // A non-object element fails on the whole value, while a bad field inside an element
        // reports that field's key.
        QCOMPARE(failingKey([] { json::decodeList<Centre>(js(R"([{"id_centre":1},3])"), "Centre"); }),
                 velorine::test::wholeValue);
    }
};

// No QApplication is created, because only data records are exercised.
QTEST_APPLESS_MAIN(TestDirectory)
#include "tst_directory.moc"
