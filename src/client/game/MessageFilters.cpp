/*
 * Ties the message filters to user variables whose names are built from a category name or a
 * covenant number. Each list is sized before it is filled, so a position in it is the category or
 * covenant index the message display looks up.
 */
#include "client/game/MessageFilters.h"

#include "core/String.h"

namespace {

// Message categories in order; "AlwaysImportant" is never dropped unless
// the player asks for it.
const char* const categoryNames[MessageFilters::categoryCount] = {
    "Normal", "Attack", "Resource", "Rumor", "Colonized", "TreatyChange", "MonsterUpgrade", "AlwaysImportant",
};

} // namespace

void MessageFilters::bind()
{
    typeImportant.assign(categoryCount, UserVarRef());
    typeIgnore.assign(categoryCount, UserVarRef());
    for (int i = 0; i < categoryCount; ++i) {
        // Both default to "1" for "Attack", yet such messages are shown, as importance is asked
        // first; the ignore setting counts once importance is off.
        typeImportant[static_cast<size_t>(i)].setup(formatString("ui_textImportant%s", categoryNames[i]), "1");
        // Recognised by position, so this category has to stay last in the table.
        const bool alwaysImportant = i == categoryCount - 1;
        typeIgnore[static_cast<size_t>(i)].setup(formatString("ui_textIgnore%s", categoryNames[i]),
                                                 alwaysImportant ? "0" : "1");
    }
    covenantImportant.assign(covenantCount, UserVarRef());
    covenantIgnore.assign(covenantCount, UserVarRef());
    for (int i = 0; i < covenantCount; ++i) {
        covenantImportant[static_cast<size_t>(i)].setup(formatString("ui_textImportantRace%d", i), "0");
        covenantIgnore[static_cast<size_t>(i)].setup(formatString("ui_textIgnoreRace%d", i), "0");
    }
    friendsImportant.setup("ui_textImportantFriends", "1");
    enemiesIgnored.setup("ui_textIgnoreEnemies", "0");
}

void MessageFilters::clearCovenantFilters()
{
    // Before bind the lists are empty and nothing happens.
    for (UserVarRef& filter : covenantImportant)
        if (filter.isValid(false))
            filter.setInt(0);
    for (UserVarRef& filter : covenantIgnore)
        if (filter.isValid(false))
            filter.setInt(0);
}
