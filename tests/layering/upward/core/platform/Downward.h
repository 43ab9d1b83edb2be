#pragma once

// A platform header that leans on a helper below it, as it may.
#include "util/Helper.h"
