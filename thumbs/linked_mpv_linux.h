#pragma once

#include "grab_policy.h"

// The grab's libmpv entry points taken from the linked libmpv (Linux).
MpvApi LinkedMpv();
