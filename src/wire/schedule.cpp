#include "wire/schedule.h"
