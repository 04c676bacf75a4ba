#pragma once

// Whether a page may still add steps to the journal: a call runs and has not logged its end. An answer that
// comes back after "Fin d’appel" must not add to the journal being sent, nor to the next call's.

namespace velorine::op {

class TotalController;

bool callTakesSteps(const TotalController* total);

} // namespace velorine::op
