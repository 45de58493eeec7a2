#include "core/DebugSystem.h"

#include <cstdio>

#include "core/SystemPointer.h"

DebugSystem* gDebugSystem = nullptr;

void createDebugSystem() { replaceSystem(gDebugSystem, new DebugSystem); }
void destroyDebugSystem() { destroySystem(gDebugSystem); }

void DebugSystem::print(int level, const String& text)
{
    // Until the scroll-back and log file exist, messages go to standard error.
    std::fputs(text.c_str(), stderr);
    (void)level;
}
