// The lines the server world sends its players: news and chat ("msg"),
// reputation changes ("dmg") and covenant statements.
#include "server/game/WorldNews.h"

#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/ServerConnection.h"

namespace {

// News about other covenants is dropped while the world sends only chat.
bool isDropped(int type)
{
    return type == WorldNews::MessageForeignNews && gGameRules && gGameRules->sendOnlyChatMessages;
}

} // namespace

String WorldNews::makeMessageLine(const String& text, int type, bool quiet, int category, int covenantA,
                             int covenantB)
{
    return formatString("msg %d %s %d %d %d %d", type, CommandSystem::quoteArgument(text).c_str(),
                        quiet ? 1 : 0, category, covenantA, covenantB);
}

void WorldNews::sendToPlayer(Player* player, const String& line)
{
    if (!player)
        return;
    if (ServerConnection* connection = game.getConnection())
        connection->sendCommandToPlayer(*player, line);
}

void WorldNews::sendToAllPlayers(const String& line)
{
    for (Player* player : game.getPlayerRoster().players)
        if (player)
            sendToPlayer(player, line);
}

bool WorldNews::broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    String line = makeMessageLine(text, type, quiet, category, covenantA, covenantB);
    // Chat also reaches clients whose player is not in the world yet.
    if (type == MessageChat) {
        if (ServerConnection* connection = game.getConnection())
            connection->sendCommandToAll(line);
    } else {
        sendToAllPlayers(line);
    }
    return true;
}

bool WorldNews::sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                               int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    sendToPlayer(player, makeMessageLine(text, type, quiet, category, covenantA, covenantB));
    return true;
}

bool WorldNews::sendMessageNear(const String& text, int type, const Position& position, float distance, bool quiet,
                           int category, int covenantA, int covenantB)
{
    if (isDropped(type))
        return false;
    sendToPlayersNear(makeMessageLine(text, type, quiet, category, covenantA, covenantB), position, distance,
                      nullptr);
    return true;
}

void WorldNews::broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2, Covenant* covenant3,
                                    const String& text, int treatyFilter, int category)
{
    Covenant* players = game.getPlayerRoster().getPlayerCovenantOfSlot(0);
    if (!players)
        return;
    bool passes = false;
    for (Covenant* covenant : {covenant1, covenant2, covenant3})
        if (covenant && CovenantBase::treatyMeetsLevel(covenant->getTreaty(players), treatyFilter))
            passes = true;
    if (!passes)
        return;
    broadcastMessage(text, MessageForeignNews, true, category, covenant1 ? covenant1->covenantIndex : -1,
                     covenant2 ? covenant2->covenantIndex : -1);
}

bool WorldNews::sendCovenantMessage(const String& text, int type, Covenant* covenant, int category)
{
    if (isDropped(type))
        return false;
    Covenant* players = game.getPlayerRoster().getPlayerCovenantOfSlot(0);
    if (!players)
        return false;
    if (type == 0) {
        type = covenant == players ? MessageOwnNews : MessageForeignNews;
    } else if (type == 1) {
        type = covenant == players || (covenant && players->isAllied(covenant->covenantIndex))
                   ? MessageOwnNews
                   : MessageForeignNews;
    } else if (type == MessageCovenantNews) {
        // News of a covenant the players never met stays unsaid.
        if (covenant && covenant != players && !covenant->hasMet(players))
            return false;
        type = MessageForeignNews;
    }
    return broadcastMessage(text, type, true, category, covenant ? covenant->covenantIndex : -1, -1);
}

Covenant* WorldNews::announceLifestoneDanger(int covenantIndex, float fraction)
{
    Covenant* covenant = game.getCovenant(covenantIndex);
    if (!covenant || covenant->destroyed)
        return covenant;
    const char* key = nullptr;
    if (fraction < 0.25f)
        key = "%s $$CovenantsLifestoneInDanger$$";
    else if (fraction < 0.5f)
        key = "%s $$CovenantsLifestoneIsThreatened$$";
    if (key)
        broadcastMessage(formatString(key, game.getCovenantName(covenantIndex).c_str()), MessageForeignNews, true, 0,
                         -1, -1);
    return covenant;
}

void WorldNews::changeReputationOfPlayers(int amount, int level)
{
    if (amount == 0)
        return;
    for (Player* player : game.getPlayerRoster().players) {
        if (!player)
            continue;
        int applied = player->changeReputation(amount, level);
        if (applied != 0)
            sendToPlayer(player, formatString("dmg %d %s$$rp$$", player->getEntityNumber(),
                                              LocalizationSystem::formatNumber(applied).c_str()));
    }
}

void WorldNews::sendCovenantStatement(Player* player, Covenant* speaker, const String& statement)
{
    if (!player || !speaker || statement.empty())
        return;
    // One quoted argument: the client reads a number and one text.
    sendToPlayer(player, formatString("covenantStatement %d %s", speaker->covenantIndex,
                                      CommandSystem::quoteArgument(statement).c_str()));
}

void WorldNews::sendCovenantStatementToPlayers(Covenant* addressed, Covenant* speaker, const String& statement)
{
    if (!addressed || !addressed->playerControlled)
        return;
    for (Player* player : game.getPlayerRoster().players)
        sendCovenantStatement(player, speaker, statement);
}

int WorldNews::playSoundToAllPlayers(const String& sound, float range, int value)
{
    ServerConnection* connection = game.getConnection();
    for (Player* player : game.getPlayerRoster().players)
        if (player && connection)
            connection->playSoundAt(sound, player->getEntityNumber(), player->getPosition(), range, value);
    return game.getPlayerRoster().getNumPlayerSlots();
}

WorldNews* worldNews()
{
    return gGame ? &gGame->getNews() : nullptr;
}

String WorldNews::getEntityDisplayName(const Entity* entity, bool withAffiliation, bool actorNameOption) const
{
    if (!entity)
        return String();
    // Actors carry no name text: theirs is generated or their type's.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    String name = actor ? actor->getDisplayName(actorNameOption) : entity->getEntityName();
    if (!withAffiliation)
        return name;
    if (const Covenant* covenant = entity->getCovenant())
        return name + " (" + (gGameRules ? gGameRules->getCovenantNameText(covenant) : covenant->getName()) + ")";
    if (!actor)
        return name;
    const int type = actor->getNpcType();
    if (type == NpcTypeNone || type == NpcTypeOneShot)
        return name;
    String role;
    if (type == NpcTypeVendorWandering && entity->getPosition().level != 0)
        role = "$$NpcTypeVendorWandering$$";
    else if (actor->getMonsterType())
        role = actor->getMonsterType()->npcTitle;
    if (role.empty())
        role = "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(type)) + "$$";
    return name + " (" + role + ")";
}
