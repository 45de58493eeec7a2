#pragma once
// Where the tests and benchmarks find their files. The folders are compiled
// into one source only, so the other objects do not depend on where the
// project was cloned and the compiler cache serves them in any clone.
const char* testFixturesFolder();
const char* shippedDataFolder();

#define VOIDWAKE_FIXTURES testFixturesFolder()
#define VOIDWAKE_SOURCE_DATA shippedDataFolder()
