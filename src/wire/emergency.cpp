#include "wire/emergency.h"
