#pragma once
// Moved to tests/support/link_support.h; this name stays for the tests not yet moved over.
#include "tests/support/link_support.h"
