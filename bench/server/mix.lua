-- The requests of an operator during calls, in turn: their centres, a centre's specialties, an appointment
-- decision, then the journal of the finished call. Each wrk thread stops after VELORINE_REQUESTS_PER_THREAD
-- answers, so a run is bounded in count as well as in time (wrk's -d).
local token = os.getenv("VELORINE_TOKEN")
local centre = os.getenv("VELORINE_CENTRE")
local specialite = os.getenv("VELORINE_SPECIALITE")
local motif = os.getenv("VELORINE_MOTIF")
local limit = tonumber(os.getenv("VELORINE_REQUESTS_PER_THREAD") or "10000")

local json = "application/json"
local auth = "Bearer " .. token
local decision = string.format(
    '{"centreId": %s, "agePatient": 42, "specialiteId": %s, "motifId": %s}', centre, specialite, motif)
local journal = string.format([[{"centreId": %s, "type": "PRISE_RDV", "etapes": [
  {"ordre": 1, "type": "ACTION", "label": "Début de l'appel", "data": {}, "actionKey": "CALL_START"},
  {"ordre": 2, "type": "CHOIX", "label": "Patient existant", "data": {"patient existant": true},
   "actionKey": "RDV_PATIENT_TYPE"},
  {"ordre": 3, "type": "ACTION", "label": "Fin de l'appel", "data": {}, "actionKey": "CALL_END"}],
  "decision": {"prerequis": [], "praticiens": []}}]], centre)

local requests = {}

function init(args)
    requests = {
        wrk.format("GET", "/centre/my-centres", {["Authorization"] = auth}),
        wrk.format("GET", "/centre/" .. centre .. "/specialites", {["Authorization"] = auth}),
        wrk.format("POST", "/moteur/decision", {["Authorization"] = auth, ["Content-Type"] = json}, decision),
        wrk.format("POST", "/historique/create", {["Authorization"] = auth, ["Content-Type"] = json}, journal),
    }
end

local turn = 0
local answered = 0

function request()
    turn = turn % #requests + 1
    return requests[turn]
end

function response(status, headers, body)
    answered = answered + 1
    if answered >= limit then
        wrk.thread:stop()
    end
end

function done(summary, latency, requests)
    local seconds = summary.duration / 1e6
    local errors = summary.errors
    local network = errors.connect + errors.read + errors.write + errors.timeout
    io.write(string.format(
        "%d requêtes en %.1f s : %.0f requêtes/s, p50 %.2f ms, p99 %.2f ms, réponses en erreur %d, erreurs réseau %d\n",
        summary.requests, seconds, summary.requests / seconds,
        latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors.status, network))
end
