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
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/FactionSystem.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"

// The announcement's argument pieces in order; the format is "%s" per piece
// (a number goes as its decimal text, which reads the same).
struct QuestAnnounceArguments {
    // Position carries the meaning: the nth piece becomes the nth argument of the announce text.
    Array<String> pieces;
    // Returning the list lets calls chain, and the pieces land in the order they are written.
    QuestAnnounceArguments& operator<<(const String& piece)
    {
        pieces.push_back(piece);
        return *this;
    }
    // Lets a count or a level join the same chain as text: 12 is stored as "12".
    QuestAnnounceArguments& operator<<(int number)
    {
        pieces.push_back(formatString("%d", number));
        return *this;
    }
};

namespace {

// Passed to broadcastMessage for centred announcements.
const int centreScreenNumber = 7;
const int soundVolume = 100;

// makeKey takes its arguments one by one, so each list length needs its own call and format.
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
    // Reached with five or more pieces; only the first five are used. A type that needs a sixth
    // needs another case here.
    default:
        return LocalizationSystem::makeKey(key, "%s %s %s %s %s", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                                           p[3].c_str(), p[4].c_str());
    }
}

// Goes from the monster type's faction name to an index and from there to the display name; a
// missing type or system gives an empty string.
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
    // Keeps only a reference, so the object must not outlive the quest. announceStart uses it as a
    // temporary.
    explicit QuestAnnouncePieces(Quest& quest) : quest(quest) {}

    String subject() { return quest.getParentText(); }
    // Only 2 and 3 set a flag, one each; 1 leaves both off and so asks for the quest's plain level
    // text.
    String level(int which) { return quest.getLevelText(false, which == 2, which == 3); }
    String target() { return quest.getTargetName(false, false, 0, false, 1); }
    String targetWithRarity() { return quest.getTargetName(true, true, 0, false, 1); }
    String targetOfGoal1() { return quest.getTargetName(false, false, 1, false, 1); }
    // Passes the required number as the count, where the other target names pass 1.
    String countedTarget() { return quest.getTargetName(false, false, 0, true, quest.required); }
    String npc(int slot) { return quest.getNameText(slot); }
    String covenant(int which) { return quest.getCovenantName(which); }
    String itemPlural() { return quest.getItemName(2); }
    String monsterType()
    {
        // The type may be missing; an empty string then keeps the later pieces in their positions.
        const MonsterType* type = quest.getTargetMonsterType(0);
        return type ? type->name : String();
    }
    String questItemName()
    {
        const MonsterType* type = quest.getTargetMonsterType(0);
        return type && type->archetype ? type->archetype->questItemName : String();
    }
    String technology() { return quest.getItemDisplayName(); }
    // A negative index means no hero, which gives an empty piece, as does a missing galaxy.
    String fallenHero()
    {
        PersistentGalaxy* galaxy = persistentGalaxy();
        return galaxy && quest.fallenHeroIndex >= 0 ? galaxy->getPlayerName(quest.fallenHeroIndex) : String();
    }
    String faction(int goal) { return factionOf(quest.getTargetMonsterType(goal)); }
    String npc1Display() { return gEntityWorld ? gEntityWorld->getEntityDisplayName(quest.npc1.get(), true) : String(); }
    String poisonedSupply()
    {
        // The quest stores only an index into the definition's text list. An index outside the
        // list gives an empty string. The definition itself must exist, which announceStart checks
        // first.
        const Array<String>& list = quest.definition->textList;
        const int at = quest.subjectIndex;
        return at >= 0 && at < static_cast<int>(list.size()) ? list[at] : String();
    }
    void recruit(QuestAnnounceArguments& out)
    {
        // The cast gives null both for a missing entity and for one that is not an Actor. Three
        // pieces are appended even then, with level 0 and an empty class name, so the argument
        // count stays fixed.
        auto* actor = dynamic_cast<Actor*>(quest.npc1.get());
        const CharacterClass* characterClass = actor ? actor->getCharacterClass() : nullptr;
        out << (gEntityWorld ? gEntityWorld->getEntityDisplayName(actor) : String())
            << (actor ? actor->getStat(StatLevel) : 0)
            << (characterClass ? characterClass->getNameWithSkillTrees(actor->getStats(), -1, -1) : String());
    }

    // The arguments of the quest's type, in the order its line reads them.
    QuestAnnounceArguments byType()
    {
        // The handler for the quest type fills the list through callbacks shaped like the
        // functions in questannounce below.
        QuestAnnounceArguments a;
        questServerKind(quest.questType).announcePieces(*this, a);
        return a;
    }

    Quest& quest;
};

// Has side effects beyond the message: the dialog and the follow-on quests come before the tests
// on whether to announce, so a quest that stays silent still triggers them.
void Quest::announceStart(Quest* parentQuest, bool force)
{
    if (!definition || !questBoard())
        return;
    const QuestDefinition& d = *definition;
    speakDialog(d.onStartDialog);
    startQuestsFromList(d.onStartQuestName, d.onStartQuestChance, d.onStartQuestOnlyOne,
                        d.onStartQuestAlwaysOne);
    startOnCovenantPlanets(d.startQuestOnAllEnemyPlanets);
    // The result matters only for definitions that stay silent when no quest was started this way.
    const bool started = startOnGiverCovenantPlanets(d.startQuestOnAllPlanets);
    if (d.dontAnnounceIfNoStartedQuests && !started)
        return;
    // The force flag replaces only the announce setting. A hidden quest stays silent even when
    // forced, unless its definition allows announcing while hidden.
    if (!(d.announce || force) || (hidden && !d.announceEvenWhenHidden))
        return;
    if (d.announceText.empty())
        return;
    const String key = getAnnounceKey(parentQuest);
    String line = makeToken(key, QuestAnnouncePieces(*this).byType().pieces);

    Covenant* giverCovenant = getNpcCovenant(0);
    // Appends the giver's covenant in brackets, outside the localized arguments, so the announce
    // texts need no slot for it.
    if (d.announceCovenant && giverCovenant)
        line += formatString(" (%s)", gEntityWorld->getCovenantName(giverCovenant->covenantIndex).c_str());
    // Without a giver covenant, the covenant of the quest's race is used. It may also be missing,
    // in which case the centred message gets -1.
    Covenant* lineCovenant = giverCovenant ? giverCovenant : getCovenantOfRace();
    const bool sent = d.centerAnnouncement
                          ? worldNews()->broadcastMessage(line, WorldNews::MessageOwnNews, true, centreScreenNumber,
                                                    lineCovenant ? lineCovenant->covenantIndex : -1, -1)
                          : worldNews()->sendCovenantMessage(line, WorldNews::MessageCovenantNews, lineCovenant, 0);
    // The sound follows the message: if nothing was sent, nothing is played.
    if (sent && !d.announceSound.empty())
        worldNews()->playSoundToAllPlayers(d.announceSound, 0.0f, soundVolume);

    // Plague quests can add a second line naming their first victim. It depends on the checks
    // above having passed, but not on whether the first line was sent.
    if (questType != QuestTypePlague || d.eventText.empty() || d.useNpcAsVictim || victims.empty())
        return;
    // The list can hold an entry whose entity no longer resolves, so a filled list is not enough.
    Entity* victim = victims[0].victim.get();
    if (!victim)
        return;
    const String victimName = gEntityWorld->getEntityDisplayName(victim, true);
    // The message is sent as part of the condition, so its sound plays only after a successful
    // send.
    if (worldNews()->sendCovenantMessage(LocalizationSystem::makeKey(d.eventText, "%s", victimName.c_str()),
                                   WorldNews::MessageCovenantNews, giverCovenant, 0) &&
        !d.announceSound.empty())
        worldNews()->playSoundToAllPlayers(d.announceSound, 0.0f, soundVolume);
}

namespace questannounce {

// Leaves the whole list to recruit, which adds the name, level and class together.
void piecesRecruit(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    p.recruit(a);
}

void piecesUniqueMonsterSpotted(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // The hero's name may be empty, and being last it shifts no other piece.
    a << p.targetWithRarity() << p.level(1) << p.subject() << p.fallenHero();
}

void piecesIncomingObject(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(0) << p.level(1) << p.subject();
}

void piecesAssassin(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Reads the level through variant 3, as the scout, plague and town attack lines do, where most
    // other types use variant 1.
    a << p.targetWithRarity() << p.subject() << p.level(3);
}

void piecesMonsterScout(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.monsterType() << p.subject() << p.level(3);
}

void piecesMonsterHunter(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.monsterType() << p.level(1) << p.subject() << p.covenant(0);
}

void piecesRenegade(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Five pieces, the most makeToken passes on. Name slot 1 comes before slot 0 here.
    a << p.npc(1) << p.subject() << p.npc(0) << p.covenant(0) << p.level(1);
}

void piecesRenegadeAttack(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(0);
}

void piecesKillMonsterGroup(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.targetWithRarity() << p.level(1);
}

void piecesMeeting(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // The two targets come from goal 0 and goal 1 of the same quest.
    a << p.target() << p.targetOfGoal1() << p.level(1);
}

void piecesErrand(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Both names come first and then both covenants; the names run from slot 1 to 0, the covenants
    // from 0 to 1.
    a << p.npc(1) << p.npc(0) << p.covenant(0) << p.covenant(1);
}

void piecesEscort(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Gives two levels of the quest, the main one and then variant 2.
    a << p.npc(0) << p.level(1) << p.level(2);
}

void piecesRescueNpc(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(1) << p.level(1) << p.covenant(0);
}

void piecesWar(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Each goal's monster type supplies one faction, so a goal without a type leaves an empty
    // piece in its place.
    a << p.faction(0) << p.faction(1) << p.subject();
}

void piecesTreasureMap(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.level(1) << p.npc(0);
}

void piecesPoisonedSupply(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.poisonedSupply() << p.subject();
}

void piecesAfflicted(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(0) << p.subject();
}

void piecesMonsterQuestItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Also fills all five places; adding another piece here would be dropped by makeToken.
    a << p.monsterType() << p.questItemName() << p.npc(0) << p.level(1) << p.covenant(0);
}

void piecesLevelQuestItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.itemPlural() << p.level(1) << p.npc(0) << p.covenant(0);
}

void piecesTraps(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.subject() << p.level(1);
}

void piecesKidnapping(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // The middle piece is the display name of the npc1 entity, not a name slot as in npc(1).
    a << p.targetWithRarity() << p.npc1Display() << p.subject();
}

void piecesSiege(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // Passes a bare number, which the integer overload turns into text.
    a << p.quest.required;
}

void piecesUprising(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // The counted target carries the required number inside its name, so no separate number is
    // passed.
    a << p.countedTarget() << p.level(1) << p.subject() << p.covenant(0);
}

void piecesWarAgainstBarbarians(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.countedTarget() << p.subject() << p.npc(0);
}

void piecesPlague(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.subject() << p.npc(0) << p.level(3);
}

void piecesThief(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.subject();
}

void piecesNpc1(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc1Display();
}

void piecesBoss(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.target() << p.level(1) << p.subject();
}

void piecesTownAttack(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.target() << p.subject() << p.level(3);
}

void piecesClearLevel(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.level(1) << p.covenant(0);
}

void piecesNeededItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(0) << p.subject() << p.covenant(0);
}

void piecesPlanet(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.covenant(0) << p.npc(1) << p.level(1);
}

void piecesTechnologyKnowledge(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    // The technology name sits between the two covenants, so swapping pieces would swap their
    // roles in the text.
    a << p.covenant(0) << p.technology() << p.covenant(1);
}

void piecesTwoCovenants(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.covenant(0) << p.covenant(1);
}

void piecesDestroyPlanet(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.covenant(0) << p.npc(1);
}

void piecesNameAndLevel(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.npc(0) << p.level(1);
}

void piecesOtherCovenant(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.covenant(1);
}

// Leaves the list empty, and makeToken then sends the key without arguments.
void piecesNone(QuestAnnouncePieces&, QuestAnnounceArguments&) {}

void piecesSubjectAndGiver(QuestAnnouncePieces& p, QuestAnnounceArguments& a)
{
    a << p.subject() << p.npc(0);
}

} // namespace questannounce
