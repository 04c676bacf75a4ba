#include "wire/directory.h"
