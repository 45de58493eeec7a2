#include "server/skills/SkillProvider.h"

#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/entities/Trap.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"
#include "server/skills/Skill.h"

namespace {

bool isInOwnList(const Skill* skill, const Sentient* holder)
{
    const SkillList* list = holder ? holder->getSkillList() : nullptr;
    if (!list)
        return false;
    for (int i = 0; i < list->getCount(); ++i)
        if (list->getSkill(i) == skill)
            return true;
    return false;
}

class ServerSkills : public ItemSkillProvider {
  public:
    Skill* createSkill(const String& definitionName, int level, Item* sourceItem) override
    {
        SkillDefinition* definition = gGameRules ? gGameRules->findSkillDefinition(definitionName) : nullptr;
        if (!definition)
            return nullptr;
        auto* skill = new Skill;
        skill->setDefinition(definition);
        skill->setFixedLevel(level);
        skill->setItem(sourceItem);
        skill->build();
        return skill;
    }
    void setLevel(Skill* skill, int level) override { skill->setFixedLevel(level); }
    void think(Skill* skill, float seconds, Item* item) override { skill->update(seconds, item); }
    // A skill of the holder's own list is asked as a fresh use; any other
    // (an item's, an effect's) executes at once without the ownership test.
    bool tryToUse(Skill* skill, Sentient* holder, Entity* target, Item* item) override
    {
        if (!item && isInOwnList(skill, holder))
            return skill->tryToUse(holder, target, 0, false, nullptr);
        return skill->tryToUse(holder, target, 2, true, item);
    }
    // Its projectile still flies or its boarding party is still aboard.
    bool isRunning(const Skill* skill) const override
    {
        return skill->getLastProjectile() != nullptr || skill->isBoarding();
    }
    float getDamagePerSecond(const Skill* skill) const override { return skill->getDps(); }
    bool canBoard(const Skill* skill) const override
    {
        return skill->getDefinition() && skill->getDefinition()->boardEnemy;
    }
    bool isBoarding(const Skill* skill) const override { return skill->isBoarding(); }
    // The ship was taken: a party of this skill on that ship with that
    // number goes home at once, its item unharmed.
    void endBoarding(Skill* skill, Entity* ship, int tag) override
    {
        if (skill->isBoarding() && skill->getBoardedShip() == ship && skill->getBoardingId() == tag)
            skill->endBoarding(nullptr, true);
    }
    // An item's skill sits in no tree of its holder, so the holder never
    // has it by the skills' own test (Skill::isActiveFor): it adds nothing
    // to the holder's numbers.
    void addStatContribution(const Skill*, int, int&, Sentient*) override {}
    float getStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    float getDynamicStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    void addDynamicStatValue(const Skill*, int, int, Sentient*, float&) const override {}
    float getPassiveValue(const Skill*, int) const override { return 0.0f; }
};

// A trap's skill works without a user: its victim is the given target.
class SkillTrapServices : public TrapServices {
  public:
    void execute(const SkillDefinition& definition, int level, Entity* victim) override
    {
        Skill skill;
        setUp(skill, definition, level);
        bool anyEffect = false;
        skill.attackTargets(nullptr, victim, nullptr, anyEffect);
    }
    // The trap's owner is where the monsters appear.
    void summon(const SkillDefinition& definition, int level, Entity* owner, Entity* victim) override
    {
        Skill skill;
        setUp(skill, definition, level);
        if (skill.summonsMonsters())
            skill.summonMonsters(nullptr, victim, owner);
    }
    void windBlast(const SkillDefinition& definition, int level, const Position& where) override
    {
        Skill skill;
        setUp(skill, definition, level);
        if (skill.makesWind())
            skill.applyWindAt(where);
    }
    void shutDoors(const SkillDefinition& definition, int level, const Position& where) override
    {
        Skill skill;
        setUp(skill, definition, level);
        skill.shutDoorsAt(where);
    }
    void cancelTimedActions(Entity& entity) override
    {
        if (auto* sentient = dynamic_cast<Sentient*>(&entity))
            sentient->cancelTimedActions();
    }
    bool isQuestMonster(const Entity& entity) override
    {
        const auto* sentient = dynamic_cast<const Sentient*>(&entity);
        return sentient && sentient->isQuestMonster();
    }

  private:
    static void setUp(Skill& skill, const SkillDefinition& definition, int level)
    {
        skill.setDefinition(const_cast<SkillDefinition*>(&definition));
        skill.setFixedLevel(level);
    }
};

// What the server lends the items' skills and the traps.
struct ServerSkillServices {
    ServerSkills serverSkills;
    SkillTrapServices trapServices;
};
ServerSkillServices skillServices;

} // namespace

void installServerSkills()
{
    setItemSkillProvider(&skillServices.serverSkills);
    setTrapServices(&skillServices.trapServices);
}

void removeServerSkills()
{
    if (gItemSkillProvider == &skillServices.serverSkills)
        setItemSkillProvider(nullptr);
    if (&getTrapServices() == &skillServices.trapServices)
        setTrapServices(nullptr);
}
