// The spawn system's two console commands: they exercise the modifier and
// enhancement picks and print what they chose. Local console only; no
// client can run them.
#include <cstdlib>

#include "assets/Database.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "server/game/SpawnSystem.h"

namespace {

// The C library's conversion: text that is no number reads 0.
int numberArg(const CommandArgs& args, size_t index, int fallback)
{
    return index < args.size() ? std::atoi(args[index].c_str()) : fallback;
}

// Prints count picks at a level ("level count" arguments), one line each,
// or the failure text for a pick that found nothing.
void printPicks(const CommandArgs& args, const char* label, const char* failure,
                const DatabaseEntry* (*pick)(SpawnSystem&, int level))
{
    SpawnSystem* system = gSpawnSystem;
    if (!system)
        return;
    const int level = numberArg(args, 0, 0);
    const int count = numberArg(args, 1, 1);
    for (int i = 0; i < count; ++i) {
        const DatabaseEntry* picked = pick(*system, level);
        logPrint(picked ? formatString("\t%s\t%s\n", label, picked->getName().c_str()) : String(failure));
    }
}

} // namespace

// The commands act on the installed spawn system, so a system made again
// (a test, a reload) needs no new registration.
void registerSpawnCommands()
{
    if (!gCommandSystem || gCommandSystem->findCommand("randomModifier"))
        return;
    gCommandSystem->registerCommand(
        "randomModifier",
        [](const CommandArgs& args) {
            printPicks(args, "MagicModifier", "Couldn't find a modifier!\n", [](SpawnSystem& system, int level) {
                return static_cast<const DatabaseEntry*>(system.pickMagicModifier(nullptr, level, ItemRarityNormal));
            });
        },
        "iI", "level numItems", "Gets a random magic modifier");
    gCommandSystem->registerCommand(
        "randomEnchantment",
        [](const CommandArgs& args) {
            printPicks(args, "Enhancement", "Couldn't find an enchantment!\n", [](SpawnSystem& system, int level) {
                return static_cast<const DatabaseEntry*>(
                    system.pickEnhancement(MonsterRarityUnique, nullptr, level, -1));
            });
        },
        "iI", "level numEnchantments", "Gets a random monster enchantment");
}
