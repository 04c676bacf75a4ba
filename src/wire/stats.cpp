#include "wire/stats.h"
