/*
 * Turns client commands into text lines queued for the server. For a table command, findRow picks
 * the row and run checks its guard, has resolve turn the sources into text in order, and passes
 * the joined line to send. Trade offers and quest refusals skip the table and build their own
 * text, yet they end in send too, so the length limit and the missing-client check sit in one
 * place. A false result from any of these paths means that nothing was queued.
 */
#include "client/game/ClientRequests.h"

#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"

// The table is built on the first call and lives until the program ends, so the row pointers
// findRow hands out stay valid. A row's sources must stand in the order the server reads them: run
// appends the values in that order and takes nothing but the keyword from the format.
const std::vector<ClientRequests::Row>& ClientRequests::rows()
{
    using S = Source;
    using G = Guard;
    static const std::vector<Row> table = {
        {"War", "declareWar %d", {S::SelectedCovenant}, G::None, false, -1},
        {"CeasefireClient", "ceaseFire %d", {S::SelectedCovenant}, G::None, false, -1},
        {"requestBeaconClient", "requestBeacon %d", {S::SelectedCovenant}, G::None, false, -1},
        {"ClientGetRelationCauses", "GetRelationCauses %d", {S::SelectedCovenant}, G::None, true, -1},
        // The second argument ("positive") is not sent.
        {"startInfluenceRumorClient",
         "startInfluenceRumor %d %s",
         {S::SelectedCovenant, S::Text0},
         G::None,
         false,
         -1},
        {"startPropagandaClient",
         "startPropaganda %s %s %d",
         {S::Text0, S::Text1, S::SelectedCovenant},
         G::None,
         false,
         -1},
        {"startEspionageClient",
         "startEspionage %s %s %d",
         {S::Text0, S::Text1, S::SelectedCovenant},
         G::None,
         false,
         -1},
        {"startSabotageClient",
         "startSabotage %s %s %d",
         {S::Text0, S::Text1, S::SelectedCovenant},
         G::None,
         false,
         -1},
        {"npcRecruit", "recruit %d %d", {S::Target, S::Int0}, G::Player, false, -1},
        // A recruit index, although the server calls the argument an entity.
        {"npcDirectInvite", "invite %d", {S::TargetRecruit}, G::PlayerCovenant, false, -1},
        {"npcDirectKick", "kickout %d", {S::TargetRecruit}, G::PlayerCovenant, false, -1},
        {"npcDirectRemove", "removeNpc %d", {S::Target}, G::Player, false, -1},
        {"npcRemove", "removeNpc %d", {S::PartyMember0}, G::Player, false, -1},
        {"clientForceFood", "forceFood %d", {S::PartyMember0}, G::Player, false, -1},
        {"clientForcePotion", "forcePotion %d", {S::PartyMember0}, G::Player, false, -1},
        {"npcRescue", "rescue %d", {S::Target}, G::Player, false, -1},
        {"npcDelivery", "delivery %d", {S::Target}, G::Player, false, -1},
        {"colonizePlanet", "colonize %d", {S::Target}, G::Player, false, -1},
        {"npcEscort", "escort %d", {S::Target}, G::Player, false, -1},
        {"ClientIncrementAttribute", "IncAtrb %s", {S::Text0}, G::None, false, attributeSound},
        {"ClientDecrementAttribute", "DecAtrb %s", {S::Text0}, G::None, false, attributeSound},
        {"ClientSearchForItem", "SearchForItem %d", {S::QuestInSlot0}, G::Player, false, -1},
    };
    return table;
}

// The search runs from the top and the first match wins, so a second row with the same command,
// even in other letter case, would not be reached.
const ClientRequests::Row* ClientRequests::findRow(const String& command)
{
    for (const Row& row : rows())
        if (command.compareNoCase(row.command) == 0)
            return &row;
    return nullptr;
}

// The covenant, text and integer sources give a value even when the command had no arguments. The
// target, party and quest sources can fail, and then out is left as it was.
bool ClientRequests::resolve(Source source, const CommandArgs& args, String& out) const
{
    // Reading past the received arguments gives an empty string instead of an index out of range.
    auto argument = [&args](size_t i) { return i < args.size() ? args[i] : String(); };
    PlayerClient* player = gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
    switch (source) {
    case Source::SelectedCovenant:
        out = formatString("%d", game.getSelectedCovenant());
        return true;
    case Source::Text0:
        out = argument(0);
        return true;
    case Source::Text1:
        out = argument(1);
        return true;
    // The text is parsed and printed again, so the line carries a plain decimal number and not the
    // text as typed.
    case Source::Int0:
        out = formatString("%d", argument(0).toInt());
        return true;
    case Source::Target:
    case Source::TargetRecruit: {
        const EntityClient* target = gClient ? gClient->getPlayerTarget(true) : nullptr;
        if (!target)
            return false;
        int value = target->getEntityNumber();
        // The entity number is swapped for its place in the recruit list. Both a missing covenant
        // and a target outside that list end as -1, which drops the request instead of sending -1.
        if (source == Source::TargetRecruit) {
            ClientPlayerCovenant* covenant = gClient->getPlayerCovenant();
            value = covenant ? covenant->findRecruitIndex(value) : -1;
            if (value == -1)
                return false;
        }
        out = formatString("%d", value);
        return true;
    }
    case Source::PartyMember0: {
        const EntityClient* member = gClient ? gClient->getPartyMember(argument(0).toInt()) : nullptr;
        if (!member)
            return false;
        out = formatString("%d", member->getEntityNumber());
        return true;
    }
    // The player is null here also when the client's player is not a PlayerClient, since it comes
    // from a dynamic_cast.
    case Source::QuestInSlot0: {
        const int slot = argument(0).toInt();
        if (!player || !player->hasQuestInSlot(slot))
            return false;
        out = formatString("%d", player->getQuestIndexInSlot(slot));
        return true;
    }
    }
    return false;
}

// Guards and sources are settled before anything is changed, so a request dropped for a missing
// target has no side effect. With target entity 57 and the first argument "2", the npcRecruit row
// gives "recruit 57 2".
bool ClientRequests::run(const Row& row, const CommandArgs& args)
{
    if (row.guard != Guard::None && (!gClient || !gClient->getPlayer()))
        return false;
    // gClient needs no test of its own here: this guard is not None, so the check above has
    // already returned without a client.
    if (row.guard == Guard::PlayerCovenant && !gClient->getPlayerCovenant())
        return false;
    String format = row.format;
    // The keyword is what stands before the first space. When that comes out empty, as for a
    // format without arguments, the whole format is the keyword.
    String line = format.textBefore(" ");
    if (line.empty())
        line = format;
    for (Source source : row.sources) {
        String value;
        if (!resolve(source, args, value))
            return false;
        line += " " + value;
    }
    if (row.clearsRelationCauses)
        game.serverReports().clearRelationCauses();
    if (!send(line))
        return false;
    // Comes after send, so a line that was refused stays silent.
    if (row.soundAfter != -1)
        game.playInterfaceSound(row.soundAfter, -1, -1);
    return true;
}

bool ClientRequests::send(const String& line)
{
    // A line of exactly 1023 characters still goes out; 1024 is refused. The log shows just the
    // first 40 characters of it.
    if (line.size() > maxLineLength) {
        logDeveloper(formatString("A request line longer than %d characters is not sent: %.40s...\n",
                                  static_cast<int>(maxLineLength), line.c_str()));
        return false;
    }
    if (!gClient)
        return false;
    gClient->addServerCommand(line);
    return true;
}

// Each item adds three numbers. Type 2 to covenant 5 with one item of side 0, kind 1 and value 100
// gives "offer 2 5 0 1 100". Leaving the loop early is no truncation, because the line is by then
// over the limit and send refuses it whole.
bool ClientRequests::sendTradeLine(const char* keyword, int type, int covenant, const Array<TradeItem>& items)
{
    String line = formatString("%s %d %d", keyword, type, covenant);
    for (const TradeItem& item : items) {
        line.appendFormatted(" %d %d %d", item.side, item.kind, item.value);
        // No need to build further: it will not be sent.
        if (line.size() > maxLineLength)
            break;
    }
    return send(line);
}

bool ClientRequests::sendTradeOffer(int tradeType)
{
    return sendTradeLine("offer", tradeType, game.getSelectedCovenant(), game.tradeOffer);
}

// The reply repeats the type and items of the stored offer, not those of game.tradeOffer, which
// holds the offer the player is building. The stored offer is only read here.
bool ClientRequests::answerTradeOffer(bool accept)
{
    ClientPlayerCovenant* covenant = gClient ? gClient->getPlayerCovenant() : nullptr;
    const int selected = game.getSelectedCovenant();
    const TradeOffer* offer = covenant ? covenant->getTradeOffer(selected) : nullptr;
    if (!offer)
        return false;
    return sendTradeLine(accept ? "acceptOffer" : "rejectOffer", offer->type, selected, offer->items);
}

bool ClientRequests::sendDeclineQuest(int slot)
{
    return send(formatString("declineQuest %d", slot));
}
