// The pieces every quest text is built from: keys, names, targets, levels,
// covenants, items and a goal's kill line. Each is a token string; missing
// data gives an empty piece, never an error.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/Color.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/game/GameBase.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace questtext;

namespace {

// Gives the getters that return a reference something that outlives the call when there is no
// text.
const String& emptyText()
{
    static const String empty;
    return empty;
}

// Without a language system nothing counts as translated, so fromVariant falls back to its base
// key.
bool hasTranslation(const String& key)
{
    return gLocalizationSystem && gLocalizationSystem->hasTranslation(key);
}

String entryNameOf(const QuestDefinition* definition)
{
    const DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
    return entry ? entry->getName() : String();
}

// base + "From" + the entry name, else + the type name, whichever the
// language has; the base when it has neither.
String fromVariant(const String& base, const QuestDefinition* otherDefinition, QuestType otherType)
{
    // For a base "Foo" and an entry named "Bar" the key tried first is "FooFromBar". The more
    // specific entry name goes before the type name, so one quest can have its own wording while
    // others share that of their type.
    const String byEntry = base + "From" + entryNameOf(otherDefinition);
    if (hasTranslation(byEntry))
        return byEntry;
    const String byType = base + "From" + gQuestTypeNames.numToName(otherType);
    if (hasTranslation(byType))
        return byType;
    return base;
}

String listElement(const Array<String>& list, int index)
{
    // Any index outside the list, including a negative one, gives an empty string instead of
    // reading past the array.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : String();
}

String monsterColor(int rarity)
{
    return gGameRules ? gGameRules->getMonsterRarityColorCode(rarity) : String();
}

} // namespace

String QuestBase::getTitleKey() const
{
    if (!definition)
        return String();
    if (!definition->titleText.empty())
        return definition->titleText;
    // The list is consulted only when the definition has no fixed title. With an index outside it,
    // the empty titleText is returned.
    if (textIndex >= 0 && textIndex < static_cast<int>(definition->titleList.size()))
        return definition->titleList[textIndex];
    return definition->titleText;
}

String QuestBase::getTextKey() const
{
    if (!definition)
        return String();
    String base = definition->text;
    // A fixed text wins over the list, as it does for titles. An unusable index leaves the base
    // empty.
    if (base.empty() && textIndex >= 0 && textIndex < static_cast<int>(definition->textList.size()))
        base = definition->textList[textIndex];
    // A follow-up quest may have its own wording depending on the quest it came from; without a
    // parent the base key is used as it is.
    if (!parentDefinition)
        return base;
    return fromVariant(base, parentDefinition, parentDefinition->questType);
}

// Here the variant depends on the quest passed in, not on parentDefinition, and both its
// definition and its type are taken from that quest.
String QuestBase::getAnnounceKey(const QuestBase* source) const
{
    if (!definition)
        return String();
    const String& base = definition->announceText;
    if (!source)
        return base;
    return fromVariant(base, source->definition, source->questType);
}

// Builds the name in the order color, name with ending, ordinary name. The flags are independent,
// so a caller can ask for any of the parts; a missing type gives an empty text.
String QuestBase::getMonsterTypeText(const MonsterType* type, QuestType kind, bool color, bool addition,
                                     bool plural, int count) const
{
    if (!type)
        return String();
    String text;
    if (color) {
        // The boss color goes by the kind passed in and is tested first, so a unique monster in a
        // boss quest gets the boss color.
        if (kind == QuestTypeBoss)
            text += monsterColor(MonsterRarityBoss);
        else if (type->isUnique())
            text += monsterColor(MonsterRarityUnique);
        else if (type->isLegend())
            text += monsterColor(MonsterRarityLegend);
    }
    // The type's own plural is used only for counts above 1. Otherwise the ending from the
    // language is added to the name, which for English without a language system means "s" for any
    // count but 1.
    if (plural && count > 1 && !type->pluralName.empty()) {
        text += type->pluralName;
    } else {
        text += type->name;
        // The parameter named plural hides the helper of the same name, so the helper has to be
        // called with its namespace.
        if (plural)
            text += questtext::plural(count);
    }
    if (color && (questType == QuestTypeBoss || isRare(type)))
        text += getColorCode(145);
    // Adds what an unusual monster ordinarily is, with the article and the ordinary name as
    // arguments, so that the language decides the wording and order.
    if (addition && questType != QuestTypeBoss && isRare(type) && !type->ordinaryName.empty()) {
        const String& base = type->ordinaryName;
        text +=
            LocalizationSystem::makeKey("MonsterTypeAddition", "%s %s", article(base).c_str(), base.c_str());
    }
    return text;
}

String QuestBase::getTargetName(bool color, bool addition, int goalIndex, bool plural, int count)
{
    // Renegade quests have no monster type to name; their target is the generated name in slot 1,
    // and the flags and count are ignored.
    if (questType == QuestTypeRenegade || questType == QuestTypeRenegadeAttack)
        return getNameText(1);
    String text =
        getMonsterTypeText(getTargetMonsterType(goalIndex), questType, color, addition, plural, count);
    // The hunter suffix is added only when the definition sets no default monster, whereas the
    // scout suffix does not depend on the definition.
    if (questType == QuestTypeMonsterScout)
        text += " $$MonsterScout$$";
    else if (questType == QuestTypeMonsterHunter && definition && definition->defaultMonster.empty())
        text += " $$MonsterHunter$$";
    return text;
}

// Computes the name from the slot's seed and keeps nothing; getNameText does the caching.
String QuestBase::generateName(int slot) const
{
    if (slot < 0 || slot >= kNameSlots || !definition || !gNameGeneratorSystem)
        return String();
    const bool randomPlanet = definition->pickRandomCovenantPlanet;
    const bool planetSlot1 =
        questType == QuestTypeNeededItem || questType == QuestTypePlanetKnowledge ||
        questType == QuestTypeColonize || questType == QuestTypeDestroyPlanet ||
        (randomPlanet && (questType == QuestTypeDelivery || questType == QuestTypeSabotage ||
                          questType == QuestTypePropaganda));
    const char* file = nullptr;
    // A delivery with a random covenant planet takes planet names for slots 0 and 1, while slot 2
    // falls through to ships or people. A colonize quest without that flag has a planet in slot 1
    // only.
    if ((slot == 0 && randomPlanet) || (slot == 1 && planetSlot1))
        file = "planets";
    else if (!definition->needRandomNpcGender)
        file = "ships";
    else
        file = nameIsMale[slot] ? "npcsMale" : "npcsFemale";
    return gNameGeneratorSystem->generateName(file, nameSeeds[slot]);
}

// Builds the name on first use and keeps it in names. The reference points into that member, so it
// shows whatever the slot holds later. An empty result is not remembered and is worked out again
// on the next call.
const String& QuestBase::getNameText(int slot)
{
    if (slot < 0 || slot >= kNameSlots || !definition)
        return emptyText();
    if (!names[slot].empty())
        return names[slot];
    const bool npcSubject = questType == QuestTypeDeadlyPoison || questType == QuestTypeKidnapping ||
                            questType == QuestTypePetrify || questType == QuestTypeIllness;
    String suffix;
    if (npcSubject) {
        const int npcType = getNpcType(subjectIndex);
        const String typeName = gNpcTypeNames.numToName(static_cast<NpcType>(npcType));
        // Only the special kinds of people are marked. An ordinary, one-shot or missing type, or
        // one without a name, leaves the suffix empty.
        if (npcType != NpcTypeNone && npcType != NpcTypeOneShot && npcType != NpcTypeNormal &&
            !typeName.empty())
            suffix = " ($$NpcType" + typeName + "$$)";
    }
    String text;
    // The definition's flags come before the quest type: a kidnapping quest whose definition asks
    // for a random name gets a generated one, and only without such flags the name of its actual
    // subject. A quest that meets neither condition has an empty name.
    if (definition->needRandomNpcName || definition->pickRandomNpc || definition->pickRandomCovenantPlanet ||
        questType == QuestTypeDeadlyPoison || questType == QuestTypeIllness) {
        text = generateName(slot) + suffix;
        const String covenant = getCovenantName(slot);
        if (!covenant.empty())
            text += " (" + covenant + ")";
    } else if (questType == QuestTypeKidnapping || questType == QuestTypePetrify) {
        text = getNpcName(subjectIndex) + suffix;
    }
    names[slot] = text;
    return names[slot];
}

String QuestBase::getCovenantName(int index)
{
    // Slot 0 belongs to the giver and slot 1 to the target. Any other slot has no covenant, so a
    // third name never gets one in brackets.
    const int covenant = index == 0 ? giverCovenant : index == 1 ? targetCovenant : -1;
    GameBase* game = covenant >= 0 ? getGame() : nullptr;
    return game ? game->getCovenantName(covenant) : String();
}

String QuestBase::getItemName(int count) const
{
    if (!itemEntry)
        return String();
    if (count > 1) {
        // The item's own plural is preferred for more than one. If it is missing, the singular
        // with the language's ending is used below.
        const String pluralName = itemEntry->getString("NamePlural");
        if (!pluralName.empty())
            return pluralName;
    }
    return itemEntry->getString("Name") + plural(count);
}

String QuestBase::getItemDisplayName() const
{
    return gGameRules ? gGameRules->getItemQualityName(itemEntry) : String();
}

String QuestBase::getRewardItemText() const
{
    if (!rewardItemEntry)
        return String();
    // The tests run from weakest to strongest and each overwrites the one before, so an item
    // marked both unique and legendary is shown as legendary.
    int rarity = ItemRarityNormal;
    if (rewardItemEntry->getBool("Unique"))
        rarity = ItemRarityUnique;
    if (rewardItemEntry->getBool("Artifact"))
        rarity = ItemRarityArtifact;
    if (rewardItemEntry->getBool("Legendary"))
        rarity = ItemRarityLegendary;
    const String color = gGameRules ? gGameRules->getItemRarityColorCode(rarity) : String();
    return color + rewardItemEntry->getString("Name") + getColorCode(145);
}

String QuestBase::getPronoun(int index, bool male) const
{
    if (!definition)
        return String();
    // The lists may be shorter than the index asked for; listElement then gives an empty pronoun.
    return listElement(male ? definition->malePronoun : definition->femalePronoun, index);
}

String QuestBase::getLevelText(bool plain, bool second, bool source)
{
    // Levels are worked out on demand, before any of the three indices is read.
    if (levelIndex == -1)
        computeLevels();
    // If both flags are set, source wins over second.
    const int level = source ? sourceLevelIndex : second ? secondLevelIndex : levelIndex;
    String text = getColorCode(2);
    if (gWorld && level != -1) {
        if (!plain && gWorld->isDungeonLevel(level)) {
            // A dungeon level is named under the level its chain hangs from.
            const Level* top = gWorld->getDungeonRoot(level);
            // The root must be a different level, otherwise the text would name a level as lying
            // under itself.
            if (top && top->index != level) {
                const String name = gWorld->getLevelName(level);
                const String topName = gWorld->getLevelName(top->index);
                text +=
                    LocalizationSystem::makeKey("LevelUnderLevel", "%s %s", name.c_str(), topName.c_str());
            }
        } else {
            text += gWorld->getLevelName(level);
        }
    }
    text += getColorCode(145);
    return text;
}

// Cached like getNameText. The parent is known only by its definition, target, name seed and
// covenant, so the text is rebuilt from these and needs no parent quest.
const String& QuestBase::getParentText()
{
    if (!parentDefinition)
        return emptyText();
    if (!parentText.empty())
        return parentText;
    const QuestType parentType = parentDefinition->questType;
    String text;
    // Plague is excepted although it may need a monster type: it is named by a generated planet
    // name like the other parents.
    if (parentDefinition->needsMonsterType && parentType != QuestTypePlague) {
        const MonsterType* target = parentTargetEntry && gGameRules
                                        ? gGameRules->findMonsterTypeByEntry(parentTargetEntry->getId())
                                        : nullptr;
        // Returns without filling the cache, so a target that cannot be found now is looked up
        // again on the next call.
        if (!target)
            return emptyText();
        // The parent's type is passed as the kind, so the opening color follows the parent's quest
        // and not this one.
        text = getMonsterTypeText(target, parentType, true, false, false, 1);
    } else {
        if (gNameGeneratorSystem)
            text = gNameGeneratorSystem->generateName(parentType == QuestTypeRenegade ? "ships" : "planets",
                                                      parentNameSeed);
        const String covenant =
            gGameRules ? gGameRules->getCovenantDefinitionNameText(parentCovenant) : String();
        if (!covenant.empty())
            text += " (" + covenant + ")";
    }
    parentText = text;
    return parentText;
}

String QuestBase::getGoalKillLine(const QuestGoal& goal) const
{
    const MonsterType* type = goal.monsterType;
    // isRare is false for a missing type, so the blocks that reach through type below run only
    // when there is one.
    const bool rare = isRare(type);
    String text = "$$Kill$$ ";
    // The number is left out for a single kill, and for a goal that requires none.
    if (goal.required > 1)
        text += formatString("%d ", goal.required);
    if (rare)
        text += monsterColor(type->isUnique() ? MonsterRarityUnique : MonsterRarityLegend);
    text += nameOf(type);
    if (rare)
        text += getColorCode(145);
    text += plural(goal.required);
    if (rare)
        text += " (" + type->ordinaryName + ")";
    // Nothing is added before the first kill. With 5 required, counts 1 to 4 show the number
    // killed, and 5 or more show the completed mark instead.
    if (goal.count > 0)
        text += goal.count < goal.required ? formatString("(%d $$killed$$)", goal.count)
                                           : String("$$QuestTextPartCompleted$$");
    text += "\n";
    return text;
}
