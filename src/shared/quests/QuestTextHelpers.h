#pragma once
// Small helpers shared by the quest text files: language endings that fall
// back to English without a language system, and the rarity tests of a
// target that may be missing.
#include "assets/LocalizationSystem.h"
#include "core/String.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"

namespace questtext {

inline String plural(int count)
{
    if (gLocalizationSystem)
        return gLocalizationSystem->getPluralEnding(count);
    return count != 1 ? String("s") : String();
}

inline String article(const String& word)
{
    return gLocalizationSystem ? gLocalizationSystem->getAOrAn(word) : String();
}

// A missing target is neither unique nor legendary.
inline bool isRare(const MonsterType* type)
{
    return type && (type->isUnique() || type->isLegend());
}

inline String nameOf(const MonsterType* type)
{
    return type ? type->name : String();
}

inline String baseNameOf(const MonsterType* type)
{
    return type ? type->ordinaryName : String();
}

inline String questItemNameOf(const MonsterType* type)
{
    return type && type->archetype ? type->archetype->questItemName : String();
}

} // namespace questtext

namespace questtext {

// The key with one empty value: "~<@@>~" as its argument block.
inline String withOneEmptyValue(const String& key)
{
    String block = LocalizationSystem::blockOpener;
    block += LocalizationSystem::argumentTerminator;
    block += LocalizationSystem::blockCloser;
    return LocalizationSystem::makeKeyWithArgs(key, block);
}

} // namespace questtext

namespace questtext {

// TextList entries and pronouns name a text; shown as a value they must be
// tokens, or the player would read the key itself.
inline String asToken(const String& key)
{
    return key.empty() ? String() : LocalizationSystem::makeKey(key);
}

} // namespace questtext
