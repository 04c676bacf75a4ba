/*
 * Turns a Centre into the CentreSheet the information page shows, applying one fallback rule
 * throughout: an absent optional shows "-" and a boolean shows "Oui" or "Non". Fixed fields become
 * prefixed lines in identity and rules. Each schedule entry becomes a Day with formatted ranges.
 * The free-form informations JSON is read through lookups that accept null, so a missing object, a
 * missing key or a wrong type shows "-" instead of failing.
 */
#include "operator/informations/centre_sheet.h"

#include "wire/json.h"

#include <QLocale>

namespace velorine::op {

namespace {
const QString dash = QStringLiteral("-");

QString orDash(const std::optional<QString>& text)
{
    return text ? *text : dash;
}

QString orDash(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : dash;
}

QString yesNo(const std::optional<bool>& flag)
{
    if (!flag)
        return dash;
    return *flag ? QStringLiteral("Oui") : QStringLiteral("Non");
}

// Accepts a null object and returns null, so lookups can be chained: objectMember on an absent
// "informations" gives null, and every later textValue on it gives "-".
const boost::json::value* member(const boost::json::object* object, std::string_view key)
{
    if (!object)
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->value();
}

// A key holding something other than an object, such as a text under "acces", counts as absent.
const boost::json::object* objectMember(const boost::json::object* object, std::string_view key)
{
    const boost::json::value* value = member(object, key);
    return value && value->is_object() ? &value->get_object() : nullptr;
}

// A text member: its text, a number in decimal; anything else (absent, null, a yes/no, a list) "-".
QString textValue(const boost::json::object* object, std::string_view key)
{
    const boost::json::value* value = member(object, key);
    if (!value)
        return dash;
    if (value->is_string())
        return json::toQString(value->get_string());
    // Numbers are kept through textForm, so an "etage" of 2 shows as "2" rather than "-".
    if (value->is_int64() || value->is_uint64() || value->is_double())
        return json::textForm(*value);
    return dash;
}

QString yesNoValue(const boost::json::object* object, std::string_view key)
{
    const boost::json::value* value = member(object, key);
    // Only a real JSON boolean counts; a text "oui" or the number 1 shows "-".
    return yesNo(value && value->is_bool() ? std::optional<bool>(value->get_bool()) : std::nullopt);
}

QString timeText(const TimeOfDay& time)
{
    const QTime qtime = time.toQTime();
    // Uses the locale's short time format when the time converts to a valid QTime; otherwise it
    // falls back to _fmt on the raw value, so the range still shows text.
    return qtime.isValid() ? QLocale().toString(qtime, QLocale::ShortFormat) : _fmt(time);
}
} // namespace

CentreSheet CentreSheet::of(const Centre& centre)
{
    CentreSheet sheet;
    sheet.nom = centre.nom;
    sheet.identity = {QStringLiteral("Responsable : ") + orDash(centre.responsable),
                      QStringLiteral("Telephone :  ") + centre.tel};
    sheet.rules = {
        QStringLiteral("Email : ") + centre.email,
        QStringLiteral("SIRET : ") + orDash(centre.numsiret),
        QStringLiteral("No-show : ") + orDash(centre.noShow),
        QStringLiteral("Annulation : ") + orDash(centre.annulation),
        QStringLiteral("Age min : ") + orDash(centre.ageMinCentre),
        QStringLiteral("Age max : ") + orDash(centre.ageMaxCentre),
        QStringLiteral("Accepte urgences : ") + yesNo(centre.accepteUrgences),
        QStringLiteral("Nouveau patient : ") + yesNo(centre.nvPt),
    };

    // Days keep the schedule's order, and a day with no range gets an empty ranges list.
    for (const auto& [day, ranges] : centre.horaire) {
        Day entry{day, {}};
        for (const TimeRange& range : ranges)
            entry.ranges.append(timeText(range.start) + QStringLiteral(" - ") + timeText(range.end));
        sheet.horaires.append(entry);
    }

    // informations is optional; its address is taken only when it is present, which gives the null
    // that member() expects.
    const boost::json::object* informations = centre.informations ? &*centre.informations : nullptr;
    const boost::json::object* acces = objectMember(informations, "acces");
    sheet.acces = {
        {QStringLiteral("📍"), QStringLiteral("Adresse"), textValue(acces, "adresse")},
        {QStringLiteral("♿"), QStringLiteral("PMR"), yesNoValue(acces, "pmr")},
        {QStringLiteral("🏢"), QStringLiteral("Étage"), textValue(acces, "etage")},
        {QStringLiteral("🅿️"), QStringLiteral("Parking"), textValue(acces, "parking")},
        {QStringLiteral("🔑"), QStringLiteral("Digicode"), textValue(acces, "digicode")},
        {QStringLiteral("🛗"), QStringLiteral("Ascenseur"), yesNoValue(acces, "ascenseur")},
        {QStringLiteral("🚌"), QStringLiteral("Transport"), textValue(acces, "transport")},
    };
    const boost::json::object* tarifs = objectMember(informations, "tarifs");
    sheet.tarifs = {
        {QString(), QStringLiteral("Base sécurité sociale"), yesNoValue(tarifs, "base_secu")},
        {QString(), QStringLiteral("Dépassement"), textValue(tarifs, "depassement")},
        {QString(), QStringLiteral("Tiers payant"), textValue(tarifs, "tiers_payant")},
    };

    const boost::json::value* preparer = member(informations, "preparer_visite");
    // preparer_visite is used only when it is a JSON array, and each element goes through textForm
    // whatever its type. Any other shape leaves preparerVisite empty, and the page then omits the
    // section.
    if (preparer && preparer->is_array()) {
        for (const boost::json::value& step : preparer->get_array())
            sheet.preparerVisite.append(QStringLiteral("• ") + json::textForm(step));
    }
    return sheet;
}

} // namespace velorine::op
