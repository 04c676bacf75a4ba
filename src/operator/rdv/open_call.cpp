/*
 * Returns false without a controller or an active call. Otherwise it returns true while no step is
 * logged yet or while the last step's actionKey differs from that of callEnd.
 */
#include "open_call.h"

#include "operator/total_controller.h"
#include "wire/journal.h"

namespace velorine::op {

bool callTakesSteps(const TotalController* total)
{
    if (!total || !total->isCallActive())
        return false;
    const auto& etapes = total->etapes();
    return etapes.empty() || etapes.back()->actionKey != etapes::callEnd().actionKey;
}

} // namespace velorine::op
