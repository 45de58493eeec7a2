/*
 * Holds the CPU feature names and hands the process-wide SystemInfo pointer to the shared helpers
 * that replace or delete its object.
 */
#include "core/SystemInfo.h"

#include "core/SystemPointer.h"

const char* const cpuFeatureNames[CpuFeatureCount] = {
    "FPU", "MMX", "SSE",   "SSE2", "CLFL", "3DNOW", "3DNOW+", "TSC", "CX8",  "CMOV",
    "VME", "DE",  "PSE",   "MSR",  "PAE",  "MCE",   "APIC",   "SEP", "MTRR", "PGE",
    "MCA", "PAT", "PSE36", "FXSR", "DTES", "SS",    "HTT",    "TM1", "MP",   "SSE3",
};

void setSystemInfo(SystemInfo* info)
{
    // Setting the current object again changes nothing.
    replaceSystem(gSystemInfo, info);
}
void destroySystemInfo()
{
    destroySystem(gSystemInfo);
}
