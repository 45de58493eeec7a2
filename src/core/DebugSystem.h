#pragma once
// Owner of the console scroll-back and the log file. Messages carry their own
// line breaks; levels are plain, developer, warning and error.
#include "core/String.h"

enum LogLevel { LogPlain = 0, LogDeveloperLevel = 1, LogWarningLevel = 2, LogErrorLevel = 3 };

class DebugSystem {
public:
    virtual ~DebugSystem() = default;
    void print(int level, const String& text);
    void printPlain(const String& text) { print(LogPlain, text); }
    void printDeveloper(const String& text) { print(LogDeveloperLevel, text); }
    void printWarning(const String& text) { print(LogWarningLevel, text); }
    void printError(const String& text) { print(LogErrorLevel, text); }
};

extern DebugSystem* gDebugSystem;
void createDebugSystem();
void destroyDebugSystem();
