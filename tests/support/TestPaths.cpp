/*
 * Hands the tests the two folder paths compiled into this source.
 */
#include "TestPaths.h"

const char* testFixturesFolder() { return VOIDWAKE_FIXTURES_FOLDER; }
const char* shippedDataFolder() { return VOIDWAKE_SHIPPED_DATA_FOLDER; }
