// The start announcement of a new quest: its start consequences first
// (dialog, follow-on quests, quests on whole covenants), then one line to
// the players built from the announce key and the quest's name pieces.
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/Quest.h"

namespace {

const int centreScreenNumber = 7;
const int soundVolume = 100;

// The announcement's argument pieces in order; the format is "%s" per piece
// (a number goes as its decimal text, which reads the same).
struct AnnounceArguments {
    Array<String> pieces;
    AnnounceArguments& operator<<(const String& piece)
    {
        pieces.push_back(piece);
        return *this;
    }
    AnnounceArguments& operator<<(int number)
    {
        pieces.push_back(formatString("%d", number));
        return *this;
    }
};

String makeToken(const String& key, const Array<String>& p)
{
    switch (p.size()) {
    case 0:
        return LocalizationSystem::makeKey(key);
    case 1:
        return LocalizationSystem::makeKey(key, "%s", p[0].c_str());
    case 2:
        return LocalizationSystem::makeKey(key, "%s %s", p[0].c_str(), p[1].c_str());
    case 3:
        return LocalizationSystem::makeKey(key, "%s %s %s", p[0].c_str(), p[1].c_str(), p[2].c_str());
    case 4:
        return LocalizationSystem::makeKey(key, "%s %s %s %s", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                                           p[3].c_str());
    default:
        return LocalizationSystem::makeKey(key, "%s %s %s %s %s", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                                           p[3].c_str(), p[4].c_str());
    }
}

String factionOf(const MonsterType* type)
{
    if (!type || !gFactionSystem)
        return String();
    return gFactionSystem->getFactionDisplayName(gFactionSystem->getFactionIndex(type->factionName));
}

} // namespace

// The name pieces a start announcement is built from.
class QuestAnnouncePieces {
  public:
    explicit QuestAnnouncePieces(Quest& quest) : quest(quest) {}

    String subject() { return quest.getParentText(); }
    String level(int which) { return quest.getLevelText(false, which == 2, which == 3); }
    String target() { return quest.getTargetName(false, false, 0, false, 1); }
    String targetWithRarity() { return quest.getTargetName(true, true, 0, false, 1); }
    String targetOfGoal1() { return quest.getTargetName(false, false, 1, false, 1); }
    String countedTarget() { return quest.getTargetName(false, false, 0, true, quest.required); }
    String npc(int slot) { return quest.getNameText(slot); }
    String covenant(int which) { return quest.getCovenantName(which); }
    String itemPlural() { return quest.getItemName(2); }
    String monsterType()
    {
        const MonsterType* type = quest.getTargetMonsterType(0);
        return type ? type->name : String();
    }
    String questItemName()
    {
        const MonsterType* type = quest.getTargetMonsterType(0);
        return type && type->archetype ? type->archetype->questItemName : String();
    }
    String technology() { return quest.getItemDisplayName(); }
    String fallenHero()
    {
        PersistentGalaxy* galaxy = gGame ? gGame->getPersistentGalaxy() : nullptr;
        return galaxy && quest.fallenHeroIndex >= 0 ? galaxy->getPlayerName(quest.fallenHeroIndex) : String();
    }
    String faction(int goal) { return factionOf(quest.getTargetMonsterType(goal)); }
    String npc1Display() { return gGame ? gGame->getEntityDisplayName(quest.npc1.get(), true) : String(); }
    String poisonedSupply()
    {
        const Array<String>& list = quest.definition->textList;
        const int at = quest.subjectIndex;
        return at >= 0 && at < static_cast<int>(list.size()) ? list[at] : String();
    }
    void recruit(AnnounceArguments& out)
    {
        auto* actor = dynamic_cast<Actor*>(quest.npc1.get());
        const CharacterClass* characterClass = actor ? actor->getCharacterClass() : nullptr;
        out << (gGame ? gGame->getEntityDisplayName(actor) : String())
            << (actor ? actor->getStat(StatLevel) : 0)
            << (characterClass ? characterClass->getNameWithSkillTrees(actor->getStats(), -1, -1) : String());
    }

    // The arguments of the quest's type, in the order its line reads them.
    AnnounceArguments byType()
    {
        AnnounceArguments a;
        switch (quest.questType) {
        case QuestTypeRecruit:
            recruit(a);
            break;
        case QuestTypeUniqueMonsterSpotted:
            a << targetWithRarity() << level(1) << subject() << fallenHero();
            break;
        case QuestTypeIncomingObject:
            a << npc(0) << level(1) << subject();
            break;
        case QuestTypeAssassin:
            a << targetWithRarity() << subject() << level(3);
            break;
        case QuestTypeMonsterScout:
            a << monsterType() << subject() << level(3);
            break;
        case QuestTypeMonsterHunter:
            a << monsterType() << level(1) << subject() << covenant(0);
            break;
        case QuestTypeRenegade:
            a << npc(1) << subject() << npc(0) << covenant(0) << level(1);
            break;
        case QuestTypeRenegadeAttack:
            a << npc(0);
            break;
        case QuestTypeKillMonsterGroup:
            a << targetWithRarity() << level(1);
            break;
        case QuestTypeMeeting:
            a << target() << targetOfGoal1() << level(1);
            break;
        case QuestTypeDelivery:
        case QuestTypeSabotage:
        case QuestTypePropaganda:
            a << npc(1) << npc(0) << covenant(0) << covenant(1);
            break;
        case QuestTypeEscort:
            a << npc(0) << level(1) << level(2);
            break;
        case QuestTypeRescueNpc:
            a << npc(1) << level(1) << covenant(0);
            break;
        case QuestTypeWar:
            a << faction(0) << faction(1) << subject();
            break;
        case QuestTypeTreasureMap:
            a << level(1) << npc(0);
            break;
        case QuestTypePoisonedSupply:
            a << poisonedSupply() << subject();
            break;
        case QuestTypeDeadlyPoison:
        case QuestTypePetrify:
        case QuestTypeIllness:
            a << npc(0) << subject();
            break;
        case QuestTypeMonsterQuestItem:
            a << monsterType() << questItemName() << npc(0) << level(1) << covenant(0);
            break;
        case QuestTypeLevelQuestItem:
            a << itemPlural() << level(1) << npc(0) << covenant(0);
            break;
        case QuestTypeTraps:
            a << subject() << level(1);
            break;
        case QuestTypeKidnapping:
            a << targetWithRarity() << npc1Display() << subject();
            break;
        case QuestTypeSiege:
            a << quest.required;
            break;
        case QuestTypeUprising:
            a << countedTarget() << level(1) << subject() << covenant(0);
            break;
        case QuestTypeWarAgainstBarbarians:
            a << countedTarget() << subject() << npc(0);
            break;
        case QuestTypePlague:
            a << subject() << npc(0) << level(3);
            break;
        case QuestTypeThief:
            a << subject();
            break;
        case QuestTypeWanderingVendor:
        case QuestTypeSpawnSomething:
        case QuestTypeDebt:
        case QuestTypeEvidence:
            a << npc1Display();
            break;
        case QuestTypeBoss:
            a << target() << level(1) << subject();
            break;
        case QuestTypeTownAttack:
            a << target() << subject() << level(3);
            break;
        case QuestTypeClearLevel:
            a << level(1) << covenant(0);
            break;
        case QuestTypeNeededItem:
            a << npc(0) << subject() << covenant(0);
            break;
        case QuestTypePlanetKnowledge:
        case QuestTypeColonize:
            a << covenant(0) << npc(1) << level(1);
            break;
        case QuestTypeTechnologyKnowledge:
            a << covenant(0) << technology() << covenant(1);
            break;
        case QuestTypeKillCovenantMember:
        case QuestTypeStartWar:
        case QuestTypeStartAlliance:
        case QuestTypeStopWar:
            a << covenant(0) << covenant(1);
            break;
        case QuestTypeDestroyPlanet:
            a << covenant(0) << npc(1);
            break;
        case QuestTypeGuardPlanet:
        case QuestTypeTrigger:
            a << npc(0) << level(1);
            break;
        case QuestTypeDestroyCovenant:
        case QuestTypeProtectCovenant:
        case QuestTypeAllyCovenant:
        case QuestTypeMostPowerfulCovenant:
        case QuestTypeNotMostPowerfulCovenant:
            a << covenant(1);
            break;
        case QuestTypePreventWinType:
        case QuestTypeActivateAllGates:
            break;
        default:
            a << subject() << npc(0);
            break;
        }
        return a;
    }

  private:
    Quest& quest;
};

void Quest::announceStart(Quest* parentQuest, bool force)
{
    if (!definition || !gGame)
        return;
    const QuestDefinition& d = *definition;
    speakDialog(d.onStartDialog);
    startQuestsFromList(d.onStartQuestName, d.onStartQuestChance, d.onStartQuestOnlyOne,
                        d.onStartQuestAlwaysOne);
    startOnCovenantPlanets(d.startQuestOnAllEnemyPlanets);
    const bool started = startOnGiverCovenantPlanets(d.startQuestOnAllPlanets);
    if (d.dontAnnounceIfNoStartedQuests && !started)
        return;
    if (!(d.announce || force) || (hidden && !d.announceEvenWhenHidden))
        return;
    if (d.announceText.empty())
        return;
    const String key = getAnnounceKey(parentQuest);
    String line = makeToken(key, QuestAnnouncePieces(*this).byType().pieces);

    Covenant* giverCovenant = getNpcCovenant(0);
    if (d.announceCovenant && giverCovenant)
        line += formatString(" (%s)", gGame->getCovenantName(giverCovenant->covenantIndex).c_str());
    Covenant* lineCovenant = giverCovenant ? giverCovenant : getCovenantOfRace();
    const bool sent = d.centerAnnouncement
                          ? gGame->broadcastMessage(line, Game::MessageOwnNews, true, centreScreenNumber,
                                                    lineCovenant ? lineCovenant->covenantIndex : -1, -1)
                          : gGame->sendCovenantMessage(line, Game::MessageCovenantNews, lineCovenant, 0);
    if (sent && !d.announceSound.empty())
        gGame->playSoundToAllPlayers(d.announceSound, 0.0f, soundVolume);

    if (questType != QuestTypePlague || d.eventText.empty() || d.useNpcAsVictim || victims.empty())
        return;
    Entity* victim = victims[0].victim.get();
    if (!victim)
        return;
    const String victimName = gGame->getEntityDisplayName(victim, true);
    if (gGame->sendCovenantMessage(LocalizationSystem::makeKey(d.eventText, "%s", victimName.c_str()),
                                   Game::MessageCovenantNews, giverCovenant, 0) &&
        !d.announceSound.empty())
        gGame->playSoundToAllPlayers(d.announceSound, 0.0f, soundVolume);
}
