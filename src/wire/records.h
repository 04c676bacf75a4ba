#pragma once

// Every record of the wire layer.
#include "wire/directory.h"
#include "wire/emergency.h"
#include "wire/journal.h"
#include "wire/json.h"
#include "wire/schedule.h"
#include "wire/stats.h"
