/*
 * Prints captured log lines to stderr; the environment switch is read once, so changing it mid-run
 * has no effect.
 */
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"
#include "support/LogCapture.h"

void printFuzzLog(const LogCapture& log)
{
    static const bool wanted = std::getenv("VOIDWAKE_FUZZ_LOG") != nullptr;
    if (!wanted)
        return;
    for (const LogCapture::Line& line : log.lines())
        std::fprintf(stderr, "[%d] %s", line.first, line.second.c_str());
    std::fprintf(stderr, "---- end of input\n");
}
