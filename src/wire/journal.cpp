#include "wire/journal.h"
