/*
 * Passes log text to the debug system, testing gDebugSystem on each call so that text is dropped
 * while there is none. The free functions go there directly and not through gLogSystem, so
 * installing another LogSystemBase with setLogSystem changes what its own callers get but does not
 * redirect logPrint and the rest.
 */
#include "core/LogSystem.h"

#include "core/DebugSystem.h"
#include "core/SystemPointer.h"

void setLogSystem(LogSystemBase* log) { replaceSystem(gLogSystem, log); }
void destroyLogSystem() { destroySystem(gLogSystem); }

void LogSystem::print(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printPlain(text);
}

void LogSystem::printDeveloper(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printDeveloper(text);
}

void logPrint(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printPlain(text);
}

void logDeveloper(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printDeveloper(text);
}

void logWarning(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printWarning(text);
}

void logError(const String& text)
{
    if (gDebugSystem)
        gDebugSystem->printError(text);
}

bool logFirstTime(const String& key)
{
    return gDebugSystem ? gDebugSystem->firstTime(key) : true;
}
