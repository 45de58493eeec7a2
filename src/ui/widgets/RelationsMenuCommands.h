#pragma once
// The relations screen's menu words: one row per word (exact case), each
// with its handler.
#include "core/CommandSystem.h"
#include "core/String.h"

class UIRelationsMenu;

struct RelationsMenuCommand {
    const char* word;
    void (*run)(UIRelationsMenu& menu, const String& word, const CommandArgs& args);
};

// Null for a word of no row.
const RelationsMenuCommand* findRelationsMenuCommand(const String& word);
