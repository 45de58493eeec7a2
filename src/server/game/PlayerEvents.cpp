// The world's notices of what a player does or finds: secrets, the teleport
// stone, a gate bound, a beacon asked for, a hero's statue, and the start
// text of a new world.
#include "server/game/PlayerEvents.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/WorldModifier.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/game/PlayerRoster.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldModifiers.h"
#include "server/game/WorldNews.h"
#include "shared/World.h"

namespace {

// Both draws in getRandomStarterArmor pass this stream number, so their order on it decides the
// result.
const int playStream = 0;
const float secretSoundRange = 100.0f;
const char* const secretSound = "Sounds/secretFound.ogg";
// Messages shown large to the player.
const int messageAnnouncement = 2;

// Without a world the name is empty rather than an error, so a caller can still build its message,
// with that argument blank.
String levelNameOf(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

// Who hears of a secret: everybody when the world shares, else the finder
// when it is a player.
Array<Player*> secretReceivers(const PlayerRoster& roster, Entity* finder, bool shared)
{
    // The list stays empty when nothing is shared and the finder is some other entity than a
    // player; the callers' loops then do nothing. Both callers have tested finder for null before.
    Array<Player*> out;
    if (shared)
        roster.collectPlayers(out);
    else if (auto* player = dynamic_cast<Player*>(finder))
        out.push_back(player);
    return out;
}

} // namespace

// Settles the receivers once, then gives each of them the whole reward: message, sound, count,
// experience and score are not split among them. Either sharing flag is enough to share all of
// these, so a world that shares experience alone also shares the score.
void PlayerEvents::onSecretFound(Entity* finder, int level, bool secret, bool illusion, bool quiet, DatabaseEntry* entry)
{
    if (!finder || !gGameRules)
        return;
    const bool shared = gGameRules->shouldShareScore || gGameRules->shouldShareXP;
    Array<Player*> receivers = secretReceivers(roster, finder, shared);
    // Added once per secret, outside the receivers' loop, so four receivers do not make it grow
    // fourfold. It must stay above the quiet test, and it also counts when the list of receivers
    // is empty.
    victory.legendPoints += gGameRules->legendChangeSecretFound;
    if (quiet)
        return;
    for (Player* receiver : receivers) {
        // A secret with its own entry brings its own message and sound; the secret and illusion
        // flags then have no say in the text.
        if (entry) {
            news.sendMessageToPlayer(receiver, entry->getString("FoundMessage"), messageAnnouncement, false, 0, -1, -1);
            receiver->playSound(entry->getString("FoundSound"), secretSoundRange, 0);
        } else {
            // Both flags give the secret illusion text, illusion alone the plain illusion text.
            // Whatever is left, also with both flags false, falls to the common secret text.
            const char* key = secret && illusion ? "$$FoundSecretIllusion$$"
                              : illusion         ? "$$FoundIllusion$$"
                                                 : "$$SecretFound$$";
            news.sendMessageToPlayer(receiver, key, messageAnnouncement, false, 0, -1, -1);
            receiver->playSound(secretSound, secretSoundRange, 0);
        }
        receiver->setStat(StatSecretsFound, receiver->getStat(StatSecretsFound) + 1);
        // Experience is paid through the same path as a kill, measured by the monster level of the
        // secret's level. Without a world that monster level is 0.
        receiver->awardKillExperience(gWorld ? gWorld->getLevelMonsterLevel(level) : 0, 1, 1.0f);
        // A score of zero or less changes no stat and prints no line.
        if (gGameRules->scoreForSecret > 0) {
            receiver->setStat(StatScore, receiver->getStat(StatScore) + gGameRules->scoreForSecret);
            // For entity 12 and a score of 50 the line is "dmg 12 ", the text code, then
            // "+50$$ScorePrint$$". The token stays in the text unresolved here.
            news.sendToPlayer(receiver, formatString("dmg %d %s+%d$$ScorePrint$$", receiver->getEntityNumber(),
                                                makeTextCode('f', 6).c_str(), gGameRules->scoreForSecret));
        }
    }
}

// Unlike onSecretFound, this goes by shouldShareScore alone: where just experience is shared, the
// finder alone hears of it. It touches neither legend points, secret count nor experience.
void PlayerEvents::onSuperSecretFound(Entity* finder)
{
    if (!finder || !gGameRules)
        return;
    for (Player* receiver : secretReceivers(roster, finder, gGameRules->shouldShareScore)) {
        news.sendMessageToPlayer(receiver, "$$SuperSecretFound$$", messageAnnouncement, true, 0, -1, -1);
        receiver->playSound(secretSound, secretSoundRange, 0);
        if (gGameRules->scoreForSuperSecret > 0) {
            receiver->setStat(StatScore, receiver->getStat(StatScore) + gGameRules->scoreForSuperSecret);
            news.sendToPlayer(receiver, formatString("dmg %d %s+%d$$ScorePrint$$", receiver->getEntityNumber(),
                                                makeTextCode('f', 6).c_str(), gGameRules->scoreForSuperSecret));
        }
    }
}

void PlayerEvents::onTeleportStoneUsed(Player* player)
{
    if (!player)
        return;
    // The roster's record is what onPlayerJoined copies into the player's flag, so clearing it
    // here keeps the stone used when the player joins again. Without a record the news still goes
    // out.
    if (UniquePlayer* record = roster.getUniquePlayer(player, true))
        record->teleportStone = false;
    news.broadcastMessage(LocalizationSystem::makeKey(player->female ? "UsedTeleportStoneFemale" : "UsedTeleportStoneMale",
                                                 "%s", news.getEntityDisplayName(player, true).c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
}

// The level goes into the roster's record, from which onPlayerJoined sets the player's
// boundGateLevel. A later binding overwrites the earlier one, and the level is stored as given,
// without a range check.
void PlayerEvents::bindToJumpGate(Player* player, int level)
{
    if (!player)
        return;
    if (UniquePlayer* record = roster.getUniquePlayer(player, true))
        record->boundGateLevel = level;
    // The format needs one %s for each argument, in the order the key names them: X is the player,
    // Y the level.
    news.broadcastMessage(LocalizationSystem::makeKey("XBoundToJumpGateY", "%s %s", news.getEntityDisplayName(player, true).c_str(),
                                                 levelNameOf(level).c_str()),
                     WorldNews::MessageForeignNews, true, 0, -1, -1);
}

// Ends in silence when the player has no covenant, the two are not allied, or there is no beacon;
// past those tests the player is told whether it was already carried, received or dropped on the
// ground.
void PlayerEvents::requestBeacon(Player* player, Covenant* covenant)
{
    if (!player || !covenant || !covenant->definition)
        return;
    Covenant* own = player->getCovenant();
    if (!own || covenant->getTreaty(own) != CovenantTreatyAlliance)
        return;
    DatabaseEntry* definitionEntry = covenant->definition->getDatabaseEntry();
    // A missing database entry and an entry without a beacon both end up as an empty string, so
    // the one test below covers them.
    const String beacon = definitionEntry ? definitionEntry->getString("Beacon") : String();
    if (beacon.empty())
        return;
    const String name = gGameRules ? gGameRules->getCovenantNameText(covenant) : covenant->name;
    // Must come before the giving, or each further request would hand out another beacon while the
    // first is still carried.
    if (player->carriesItemNamed(beacon)) {
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("AlreadyHaveBeacon", "%s", name.c_str()),
                            WorldNews::MessageRefused, true, 0, -1, -1);
        return;
    }
    // The giving itself reports where the item ended up, and the message follows that. Any other
    // result sends no message.
    switch (player->giveItemByName(beacon)) {
    case Player::GivenToInventory:
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("BeaconReceived", "%s", name.c_str()), messageAnnouncement,
                            true, 0, -1, -1);
        break;
    case Player::GivenToGround:
        news.sendMessageToPlayer(player, LocalizationSystem::makeKey("BeaconReceivedGround"), messageAnnouncement, true, 0, -1,
                            -1);
        break;
    default:
        break;
    }
}

// Sends up to six broadcasts: start text, known modifiers, then the win bonuses. It reads the
// modifiers and the victory state as they are at the call, so both must be filled before it or
// their lines are left out.
void PlayerEvents::announceGameStart()
{
    if (!gGameRules)
        return;
    // The list holds tokens ("$$StartGameText$$"); the level's name goes in
    // as the argument of that token's key.
    const String start = LocalizationSystem::removeKeyMarkers(gGameRules->getRandomStartGameText());
    if (!start.empty())
        news.broadcastMessage(LocalizationSystem::makeKey(start, "%s", levelNameOf(0).c_str()), WorldNews::MessageForeignNews, true, 0,
                         -1, -1);
    // With no modifiers allowed nothing is said of them at all, not even that none are known.
    if (gGameRules->maxWorldModifiers > 0) {
        String text = "$$KnownWorldModifiers$$: ";
        bool any = false;
        for (const WorldModifier* modifier : modifiers.getList()) {
            // Secret modifiers and those bound to one level are passed over without a trace. A
            // list holding nothing else therefore reads as no known modifiers, which is why the
            // end tests any and not the size of the list.
            if (modifier->secret || modifier->levelIndex != -1)
                continue;
            // The comma goes before each name but the first listed: two names give "A, B", with
            // none left over at the end.
            if (any)
                text += ", ";
            DatabaseEntry* entry = modifier->getDatabaseEntry();
            // The shipped names are text keys; the players' clients
            // translate the token.
            const String name = entry ? entry->getString("Name") : String();
            text += gLocalizationSystem ? gLocalizationSystem->markKeyIfBare(name) : name;
            any = true;
        }
        if (!any)
            text += "$$NoKnownWorldModifiers$$";
        news.broadcastMessage(text, WorldNews::MessageForeignNews, true, 0, -1, -1);
    }
    auto colorName = [](DatabaseEntry* entry) { return entry ? entry->getString("ColorName") : String(); };
    if (victory.winBonusKeepCovenantAlive)
        news.broadcastMessage(
            LocalizationSystem::makeKey("WinBonusKeepCovenantAlive", "%s",
                                        colorName(victory.winBonusKeepCovenantAlive).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (victory.winBonusDestroyCovenant)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusDestroyCovenant", "%s",
                                                          colorName(victory.winBonusDestroyCovenant).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
    // The text names two covenants, so it is sent only when both entries are set; the war bonus
    // below keeps the same rule.
    if (victory.winBonusBuildAlliance && victory.winBonusCovenant5)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusBuildAlliance", "%s %s",
                                                          colorName(victory.winBonusBuildAlliance).c_str(),
                                                          colorName(victory.winBonusCovenant5).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (victory.winBonusStartWar && victory.winBonusCovenant6)
        news.broadcastMessage(LocalizationSystem::makeKey("WinBonusStartWar", "%s %s",
                                                          colorName(victory.winBonusStartWar).c_str(),
                                                          colorName(victory.winBonusCovenant6).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
}

void PlayerEvents::raiseStatue(Entity* hero)
{
    // createChestStatue is a std::function, and calling an empty one throws, so it is tested along
    // with the pointers.
    if (!hero || !gWorld || !createChestStatue)
        return;
    // The news depends on the returned entity: when no statue comes back, nothing is announced.
    if (createChestStatue(*hero, gWorld->townCenterPosition))
        news.broadcastMessage(LocalizationSystem::makeKey("StatueInXHonor", "%s", hero->getEntityName().c_str()),
                         WorldNews::MessageForeignNews, true, 0, -1, -1);
}

String PlayerEvents::getRandomStarterArmor()
{
    // The first draw picks the material, the second the piece. Draws of 1 and 2 give
    // "GlovesLeather1", 0 and 2 give "GlovesCloth1".
    const bool leather = randomInt(2, playStream) == 1;
    const int piece = randomInt(4, playStream);
    // Both tables must keep four names in the same order of pieces, since one index serves either.
    // A change in length must go along with the 4 in the draw above, as the index is not checked.
    static const char* const leatherNames[] = {"ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"};
    static const char* const clothNames[] = {"ChestCloth1", "GreavesCloth1", "GlovesCloth1", "BootsCloth1"};
    return leather ? leatherNames[piece] : clothNames[piece];
}
