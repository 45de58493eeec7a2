// The sentient's core: construction, the character class, the "Sentient"
// event class and its handlers, skills, faction, and its part of the saved
// and replicated state.
#include "server/creatures/Sentient.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/DebugSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Damage.h"
#include "server/entities/EntityClass.h"
#include "server/entities/EntityLimits.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/items/ItemSkills.h"
#include "shared/items/ItemBase.h"

namespace {

// Builds a creature with its inventory, skill list and starting statistics, and ties it to events,
// skills, factions and saved data. registerClass passes on two callbacks: registerEventTypes must
// have filled sentientEvents for the current class record before addEventHandlers can attach
// anything. A queued event later reaches its handler, which reads the fields in the order they
// were written and hands the work to an item, a skill, the combat system or the entity world.
// State is read back in the order it was written, and counts are checked against the data left
// before lists are filled.
const int equipmentIdsShown = 10;
const int skillTreesWithStats = 3;
// Stride between the trees' blocks of skill statistics. With three trees the blocks fill 60
// consecutive statistics from StatSkill1, so the enum's order has to match.
const int skillsPerTree = 20;
// A saved entity reference costs at least this many bits in bit mode.
const uint32_t minRefBitsPacked = 17;

// In registration order; other code names them by these strings.
const char* const sentientEventNames[] = {
    "SuccessfulHit", "WhenHit",  "WhenMissed", "WhenKilled", "EnemyKilled", "SuccessfulKill",
    "IdentifyItem",  "UseSkill", "UseSkillUninteruptible",   "UseEntity",   "Attack",
    "CreateGate",    "Resurrect", "Rumor",     "Sabotage",   "Propaganda",  "Espionage",
};
// Taken from the array itself, so a new name also enlarges the types table and both loops over it.
const int sentientEventCount = sizeof(sentientEventNames) / sizeof(sentientEventNames[0]);
// The types as registered, by sentientEventNames' index, and the class
// record they were registered for; the record is cleared with the registry,
// so a new registry (and event system) registers them again.
struct SentientEventTypes {
    // Doubles as the validity mark for types: the pointers there are used only while this equals
    // the current class record.
    ClassInfo* registeredFor = nullptr;
    Event* types[sentientEventCount] = {};
};
SentientEventTypes sentientEvents;

uint32_t minBitsPerInt(const PackedData& data)
{
    // A lower bound used to reject impossible counts before memory is reserved. Three references
    // need at least 51 bits in bit mode and 96 otherwise.
    return data.bitMode ? minRefBitsPacked : 32;
}

// Skill count of a class tree: its entry's "Skill" values, holes included.
int countTreeSkills(const SkillTree* tree)
{
    DatabaseEntry* entry = tree ? tree->getDatabaseEntry() : nullptr;
    if (!entry)
        return 0;
    // Holes count because a skill's place in this list decides which statistic it gets; leaving
    // them out would shift or cut off the later ones.
    Array<String> names;
    entry->getStringList("Skill", names);
    return static_cast<int>(names.size());
}

} // namespace

Sentient::Sentient()
{
    registerClass();
    inventory = new Inventory(this);
    skillList = new SkillList;
    timers.add(&attackTimer);
    timers.add(&powerTimer);
    // The size has to be set before the first value is stored. The creature starts at level 1,
    // with no skill raised yet (-1).
    stats.setSize(StatNum);
    stats.set(StatLevel, 1);
    stats.set(StatXp, 0);
    stats.set(StatXpNeeded, 0);
    stats.set(StatPowerRising, 1);
    stats.set(StatLastSkillRaised, -1);
}

Sentient::~Sentient()
{
    // The creature owns its inventory, skill list and status effects. Each pointer is nulled after
    // its delete so that code run by the remaining steps finds null and not a freed object.
    delete inventory;
    inventory = nullptr;
    delete skillList;
    skillList = nullptr;
    statusEffects.deleteMembers();
    // Takes the creature out of its leader's follower list.
    setLeader(nullptr);
}

// ---- The "Sentient" event class ----

ClassInfo* Sentient::registerClass()
{
    return registerEntityClass<Sentient, Entity>("Sentient", &Sentient::registerEventTypes,
                                                 &Sentient::addEventHandlers);
}

ClassInfo* Sentient::getClassInfo() const
{
    // Until the class is registered, the creature answers with its base class's record, so callers
    // still get Entity's events.
    return classInfo ? classInfo : Entity::getClassInfo();
}

void Sentient::registerEventTypes()
{
    // Repeated calls for the same record do nothing. Without an event system nothing is marked as
    // registered, so a later call can still do the work.
    if (!classInfo || !gEventSystem || sentientEvents.registeredFor == classInfo)
        return;
    for (int i = 0; i < sentientEventCount; ++i)
        sentientEvents.types[i] = gEventSystem->registerEvent(sentientEventNames[i]);
    sentientEvents.registeredFor = classInfo;
    // Hands over the address of the mark, not its value, so that clearing the registry can null
    // it. The variable has static storage and stays valid for that.
    clearWithRegistry(&sentientEvents.registeredFor);
}

void Sentient::addEventHandlers()
{
    // Handlers are looked up by type, so this has to run after registerEventTypes has succeeded
    // for the same record; otherwise eventType would give null for each row.
    if (!classInfo || sentientEvents.registeredFor != classInfo)
        return;
    const struct {
        const char* name;
        EventHandler<Listener> handler;
    } handlers[] = {
        {"IdentifyItem", EventHandler<Listener>(&Sentient::onIdentifyItemEvent)},
        {"UseSkill", EventHandler<Listener>(&Sentient::onUseSkillEvent)},
        {"UseSkillUninteruptible", EventHandler<Listener>(&Sentient::onUseSkillEvent)},
        {"UseEntity", EventHandler<Listener>(&Sentient::onUseEntityEvent)},
        {"Attack", EventHandler<Listener>(&Sentient::onAttackEvent)},
        {"Rumor", EventHandler<Listener>(&Sentient::onRumorEvent)},
        {"Sabotage", EventHandler<Listener>(&Sentient::onSabotageEvent)},
        {"Propaganda", EventHandler<Listener>(&Sentient::onPropagandaEvent)},
        {"Espionage", EventHandler<Listener>(&Sentient::onEspionageEvent)},
    };
    // Nine of the 17 events get a handler here, and both skill events share one. The other eight
    // are registered as types only.
    for (const auto& row : handlers)
        classInfo->addEventHandler(eventType(row.name), row.handler);
}

Event* Sentient::eventType(const char* name)
{
    if (!classInfo || sentientEvents.registeredFor != classInfo)
        return nullptr;
    // The index found among the names is the index into types, which holds because registration
    // filled both in the same order.
    for (int i = 0; i < sentientEventCount; ++i)
        if (String(sentientEventNames[i]) == name)
            return sentientEvents.types[i];
    return nullptr;
}

void Sentient::onIdentifyItemEvent(Event* event)
{
    auto* item = dynamic_cast<ItemBase*>(event->readObject());
    if (!item)
        return;
    // The flag is set before the virtual identifyItem, which does nothing in this class and lets a
    // subclass react to the item.
    item->identified = true;
    identifyItem(item);
}

// The queued step of a use: the skill (by its place in the list), whether a
// target was given, the target and the step.
void Sentient::onUseSkillEvent(Event* event)
{
    const int position = event->readInt(32);
    event->readBool();
    // The value is not needed, but it has to be read: leaving it out would make the target and
    // step reads start at the wrong field.
    auto* target = dynamic_cast<Entity*>(event->readObject());
    const int step = event->readInt(32);
    // The list may have changed while the event was queued, so the place is looked up now and an
    // empty answer drops the use.
    if (Skill* skill = skillList->getSkill(position))
        skill->tryToUse(this, target, step, false, nullptr);
}

// The delayed use completes the object's use proper (status effect, use
// skill, disappearing, sound), not the start of using it.
void Sentient::onUseEntityEvent(Event*)
{
    // Uses the target held when the event fires, not the one held when the use began; with no
    // target left, nothing happens.
    if (Entity* target = getCurrentTarget())
        target->activate(this);
}

void Sentient::useEntityByIndex(Entity* user, int entityNumber)
{
    // The number comes from a client: the table answers null outside it.
    Entity* entity = gEntityWorld ? gEntityWorld->getEntity(entityNumber) : nullptr;
    if (entity)
        entity->activate(user);
}

void Sentient::onAttackEvent(Event* event)
{
    auto* target = dynamic_cast<Entity*>(event->readObject());
    if (!target || !gCombatSystem)
        return;
    // Filled for an attack without a skill (the null argument), then passed to the combat system,
    // whose result is added to this creature's damage dealt.
    Damage damage;
    getAttackDamage(nullptr, target, damage);
    addDamageDealt(gCombatSystem->attack(this, target, nullptr, false, damage));
}

void Sentient::onRumorEvent(Event* event)
{
    // The fields go into locals one statement at a time because C++ does not fix the order in
    // which call arguments are evaluated; reads placed inside the call could swap fields.
    auto* location = dynamic_cast<Entity*>(event->readObject());
    const int planning = event->readInt(32);
    const bool positive = event->readBool();
    const int subject = event->readInt(32);
    const bool atPlanet = event->readBool();
    // The cast gives null when the creature is not a player, so the covenant is passed separately.
    if (gEntityWorld)
        gEntityWorld->performSpyRumor(getCovenant(), dynamic_cast<Player*>(this), location, planning, positive, subject,
                               atPlanet);
}

void Sentient::onSabotageEvent(Event* event)
{
    // Sabotage, propaganda and espionage share one record of location, planning and atPlanet. A
    // rumor differs by two more fields, so the layouts cannot be exchanged.
    auto* location = dynamic_cast<Entity*>(event->readObject());
    const int planning = event->readInt(32);
    const bool atPlanet = event->readBool();
    if (gEntityWorld)
        gEntityWorld->performSabotage(getCovenant(), dynamic_cast<Player*>(this), location, planning, atPlanet);
}

void Sentient::onPropagandaEvent(Event* event)
{
    auto* location = dynamic_cast<Entity*>(event->readObject());
    const int planning = event->readInt(32);
    const bool atPlanet = event->readBool();
    if (gEntityWorld)
        gEntityWorld->performPropaganda(getCovenant(), dynamic_cast<Player*>(this), location, planning, atPlanet);
}

void Sentient::onEspionageEvent(Event* event)
{
    auto* location = dynamic_cast<Entity*>(event->readObject());
    const int planning = event->readInt(32);
    const bool atPlanet = event->readBool();
    if (gEntityWorld)
        gEntityWorld->performEspionage(getCovenant(), dynamic_cast<Player*>(this), location, planning, atPlanet);
}

// ---- Statistics access ----

int Sentient::getStat(CharacterStat stat) const
{
    // An index outside the statistics reads as 0, and setStat ignores it, so neither touches
    // memory beyond the table.
    return stat >= 0 && stat < StatNum ? stats.get(stat) : 0;
}

void Sentient::setStat(CharacterStat stat, int value)
{
    if (stat >= 0 && stat < StatNum)
        stats.set(stat, value);
}

float Sentient::getMoveSpeed() const
{
    return static_cast<float>(getStat(StatMovement));
}

bool Sentient::isMale() const
{
    return characterClass && characterClass->male;
}

// ---- Character class ----

void Sentient::setCharacterClass(int index, bool keepState)
{
    // Remembered before characterClass is overwritten, because the old class's attachments are
    // removed only at the end.
    DatabaseEntry* oldEntry = characterClass ? characterClass->getDatabaseEntry() : nullptr;
    const CharacterClass* found = gGameRules ? gGameRules->getCharacterClass(index) : nullptr;
    characterClass = found;
    DatabaseEntry* entry = found ? found->getDatabaseEntry() : nullptr;
    // With an unknown index characterClass is already null here, while speed, statistics, model
    // and attachments keep their values.
    if (!entry) {
        if (gDebugSystem)
            gDebugSystem->printError(formatString("Unknown class index %d", index));
        return;
    }
    baseSpeed = entry->getInt("BaseSpeed", 0);
    for (int tree = 0; tree < skillTreesWithStats; ++tree) {
        const SkillTree* skillTree = found->getSkillTree(tree, this);
        if (!skillTree)
            continue;
        const int count = countTreeSkills(skillTree);
        // Each existing skill starts again at 1 and the rest of the block becomes 0, even with
        // keepState. If tree 1 has 12 skills, offsets 20 to 31 get 1 and 32 to 39 get 0. A missing
        // tree leaves its block as it was.
        for (int i = 0; i < skillsPerTree; ++i)
            setStat(static_cast<CharacterStat>(StatSkill1 + skillsPerTree * tree + i), i < count ? 1 : 0);
    }
    setStat(StatClass, index);
    if (useClassAsDatabaseEntry())
        setDatabaseEntry(entry);
    if (!found->modelName.empty())
        setModel(found->modelName);
    // keepState protects the attachments alone. The old ones go before the new ones come, so an
    // attachment named by both classes is not removed again after being added.
    if (!keepState) {
        if (oldEntry)
            removeAttachmentsFrom(oldEntry);
        addAttachmentsFrom(entry);
    }
}

// ---- Inventory ----

ItemBase* Sentient::getItem(int group, int slot) const
{
    return inventory->getItem(group, slot);
}

bool Sentient::hasFreeSlot(int group) const
{
    return inventory->hasFreeSlot(group);
}

// ---- Skills ----

Skill* Sentient::addSkill(SkillDefinition* definition, int level)
{
    return skillList->addSkill(definition, this, 0, 0, false, level);
}

Skill* Sentient::addNamedSkill(const String& name, int level)
{
    return skillList->addSkillByName(name, this, 0, 0, level);
}

int Sentient::getSkillCount() const
{
    return skillList->getCount();
}

Skill* Sentient::getSkill(int position) const
{
    return skillList->getSkill(position);
}

Skill* Sentient::findSkillByDefinition(const SkillDefinition* definition) const
{
    return skillList->findSkillByDefinition(definition);
}

Skill* Sentient::findSkill(int tree, int index) const
{
    return skillList->findSkill(tree, index);
}

namespace {

bool isPassiveSkill(const Skill& skill)
{
    // A skill without a definition counts as not passive, so skillUsedOn passes over it.
    SkillDefinition* definition = skill.getDefinition();
    return definition && definition->getInt("Passive") != 0;
}

// Whether the passive skill names the used one among its "Skill" keys (the
// skills it answers).
bool answersSkill(const Skill& passive, const Skill& used)
{
    DatabaseEntry* entry = passive.getDefinition() ? passive.getDefinition()->getDatabaseEntry() : nullptr;
    if (!entry || !used.getDefinition())
        return false;
    Array<String> names;
    entry->getStringList("Skill", names);
    const String usedName = used.getName();
    // Names are compared without regard to case, and one match is enough.
    for (const String& name : names)
        if (name.compareNoCase(usedName) == 0)
            return true;
    return false;
}

} // namespace

// Skill use goes through the skills subsystem's seam; without it nothing is
// ever used.
bool Sentient::useSkillInTree(int tree, int index, Entity* target)
{
    Skill* skill = skillList->findSkill(tree, index);
    if (!skill)
        return false;
    // A target the skill cannot take gives way to the current one, when
    // that one suits it.
    if (!target || !skill->isValidTarget(target)) {
        Entity* current = getCurrentTarget();
        target = current && skill->isValidTarget(current) ? current : nullptr;
    }
    // The target may be null by now; the skill is still tried, and the provider decides whether it
    // works without one.
    return gItemSkillProvider && gItemSkillProvider->tryToUse(skill, this, target, nullptr);
}

bool Sentient::useSkillByDefinition(const SkillDefinition* definition, Entity* target, bool useTarget, int)
{
    Skill* skill = definition ? skillList->findSkillByDefinition(definition) : nullptr;
    if (!skill || !gItemSkillProvider)
        return false;
    // Unlike useSkillInTree, this never falls back on the current target: without useTarget the
    // skill is tried with none.
    return gItemSkillProvider->tryToUse(skill, this, useTarget ? target : nullptr, nullptr);
}

void Sentient::chooseBestSkill()
{
    skillList->chooseSkill(this);
    // The choice is a pointer into the skill list, which owns the skill, so readers should go
    // through getChosenSkill and not use the member directly.
    chosenSkill = skillList->bestSkill;
}

Skill* Sentient::getChosenSkill() const
{
    // The list may have been rebuilt since the choice.
    return chosenSkill && skillIndexOf(chosenSkill) >= 0 ? chosenSkill : nullptr;
}

void Sentient::skillUsedOn(Entity* user, const Skill* skill)
{
    if (!user || !skill)
        return;
    for (int i = 0; i < skillList->getCount(); ++i) {
        const Skill* passive = skillList->getSkill(i);
        if (!isPassiveSkill(*passive) || !answersSkill(*passive, *skill))
            continue;
        // Neither pointer can be null here, because answersSkill has just returned true and that
        // needs a definition with an entry.
        DatabaseEntry* entry = passive->getDefinition()->getDatabaseEntry();
        // The roles turn round: this creature is the source and the skill's user receives the
        // effect, at the passive skill's level.
        user->addStatusEffectByName(entry->getString("StatusEffect"), this, passive->getSkillLevel(), false);
    }
    // The quests that wait for a skill used on someone hear of it with the
    // quests subsystem.
}

float Sentient::getSkillBonus(CharacterStat, CharacterStat) const
{
    return 0.0f;
}

// ---- Faction ----

int Sentient::getFaction() const
{
    const Covenant* covenant = getCovenant();
    if (!covenant)
        return factionIndex;
    const CovenantDefinition* definition = covenantView(covenant)->definition;
    // A creature with a covenant never falls back on its own factionIndex: a missing definition or
    // faction system gives -1.
    return definition && gFactionSystem ? gFactionSystem->getFactionIndex(definition->factionName) : -1;
}

void Sentient::setFactionByName(const String& name)
{
    factionIndex = name.empty() || !gFactionSystem ? -1 : gFactionSystem->getOrCreateFactionIndex(name);
}

bool Sentient::isFriendlyFaction(const Entity* other) const
{
    // The limit is exclusive: level 3 is friendly and level 2 is not. Without a faction system
    // nobody is.
    return other && other->isSentient() && gFactionSystem && gFactionSystem->getRelationLevel(this, other) > 2;
}

// ---- Saved and replicated state ----

void Sentient::writeState(PackedData& data)
{
    writeEntityRef(data, leader);
    // Followers that no longer exist are left out before the count is written, so count and
    // references agree: three followers with one gone are saved as 2.
    Array<SafePtr<Entity>> present;
    for (const SafePtr<Entity>& follower : followers)
        if (follower)
            present.push_back(follower);
    data.writeInt(static_cast<int>(present.size()), 32);
    for (const SafePtr<Entity>& follower : present)
        writeEntityRef(data, follower);
}

bool Sentient::readState(PackedData& data, int)
{
    // Checked on a copy first: a number outside the table or a count the
    // data cannot hold refuses the record before anything is read into it.
    PackedData check(data);
    int number = check.readInt(32);
    const int count = check.readInt(32);
    // -1 stands for no entity, so it is allowed beside the table's numbers. The product is formed
    // in 64 bits so that a huge count cannot wrap round and pass the size test.
    bool valid = !check.hasFailed() && number >= -1 && number < MaxGameEntities && count >= 0 &&
                 count < MaxGameEntities &&
                 static_cast<uint64_t>(count) * minBitsPerInt(check) <= check.getRemainingBits();
    for (int i = 0; valid && i < count; ++i) {
        number = check.readInt(32);
        valid = !check.hasFailed() && number >= -1 && number < MaxGameEntities;
    }
    if (!valid || !gEntityWorld) {
        logError("Sentient state refused: bad leader or follower record\n");
        data.markFailed();
        return false;
    }
    gEntityWorld->readEntityRef(data, leader);
    // The count is known from the check, but it must be read again to move data on to the first
    // follower.
    data.readInt(32);
    followers.clear();
    // Sized before the reads: a reference filled in after the world is
    // loaded keeps its address.
    followers.resize(count);
    for (SafePtr<Entity>& follower : followers)
        gEntityWorld->readEntityRef(data, follower);
    return true;
}

void Sentient::writeSavedEffects(PackedData& data) const
{
    int count = 0;
    // This test and the one in the writing loop must stay the same, or the count would not match
    // the records that follow.
    for (const StatusEffect* effect : statusEffects)
        count += effect->isSaved() ? 1 : 0;
    data.writeInt(count, 32);
    for (const StatusEffect* effect : statusEffects) {
        if (!effect->isSaved())
            continue;
        data.writeString(effect->getDefinition()->getName());
        data.writeInt(effect->getLevel(), 32);
    }
}

bool Sentient::readSavedEffects(PackedData& data)
{
    Array<String> names;
    Array<int> levels;
    // The whole record is read into lists before any effect is added, so a damaged one leaves the
    // creature unchanged.
    if (!readSavedEffectList(data, names, levels))
        return false;
    addSavedEffects(names, levels);
    return true;
}

bool Sentient::readSavedEffectList(PackedData& data, Array<String>& names, Array<int>& levels)
{
    names.clear();
    levels.clear();
    const int count = data.readInt(32);
    // Each effect is at least a name's end and a level; a creature never
    // holds more effects than the world has entities to give them.
    const uint32_t perEffect = 8 + minBitsPerInt(data);
    // In bit mode an effect takes at least 8 + 17 = 25 bits, so a count of 4 with fewer than 100
    // bits left is refused; otherwise it is 40 bits each.
    if (data.hasFailed() || count < 0 || count > MaxGameEntities ||
        static_cast<uint64_t>(count) * perEffect > data.getRemainingBits()) {
        logError("Saved status effects refused: bad count\n");
        data.markFailed();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        names.push_back(data.readString());
        levels.push_back(data.readInt(32));
    }
    // A failure during the loop can leave partly filled lists, so callers must not use them after
    // false.
    return !data.hasFailed();
}

void Sentient::addSavedEffects(const Array<String>& names, const Array<int>& levels)
{
    // Stops at the shorter list, so a name without a level is not added.
    for (size_t i = 0; i < names.size() && i < levels.size(); ++i)
        addStatusEffectByName(names[i], this, levels[i], false);
}

void Sentient::writeUpdateData(PackedData& data, Entity*)
{
    // The placeholders keep the layout fixed: the six statistics start after ten integers for
    // every receiver.
    for (int i = 0; i < equipmentIdsShown; ++i)
        data.writeInt(-1, 32, true);
    for (CharacterStat stat :
         {StatPower, StatMaxPower, StatShields, StatMaxShields, StatArmorPlating, StatMaxArmorPlating})
        data.writeInt(getStat(stat), 32, false);
}
