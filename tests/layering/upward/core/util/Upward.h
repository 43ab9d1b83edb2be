#pragma once

// A helper that reaches up to the platform layer: the layer check must refuse it.
#include "platform/Downward.h"
