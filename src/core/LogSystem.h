#pragma once
// The logger every subsystem prints through. LogSystem forwards to the
// debug system, which owns the scroll-back and "log.txt".
#include "core/String.h"
#include "core/Systems.h"

class LogSystemBase {
public:
    virtual ~LogSystemBase() = default;
    virtual void init() {}
    virtual void print(const String&) {}
    virtual void printDeveloper(const String&) {}
    virtual void unused() {}
};

class LogSystem : public LogSystemBase {
public:
    void print(const String& text) override;
    void printDeveloper(const String& text) override;
};

void setLogSystem(LogSystemBase* log);
void destroyLogSystem();

// Shorthands that are safe before the log exists (tests, early start-up):
// they go to the debug system when there is one and are dropped otherwise.
void logPrint(const String& text);
void logDeveloper(const String& text);
void logWarning(const String& text);
void logError(const String& text);
// For a message said once per run: true the first time key is asked of the
// debug system (where the shorthands print); always true without one, since
// nothing is shown then.
bool logFirstTime(const String& key);
