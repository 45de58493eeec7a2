/*
 * Turns the screens' commands into text lines for the server, after checking what the client
 * already knows. A vendor order or spy runs from its table row: the target and the chosen
 * covenants are resolved, the rules give a cost, and the player's money decides between a refusal
 * and ClientRequests::send. Choices are read from user variables at the moment a command runs. The
 * rest reacts to victory flags, exports the character and builds texts for quests and recorded
 * monsters.
 */
#include "client/game/ClientOrders.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/CharacterExport.h"
#include "client/game/ClientRequests.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/PlatformSystem.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/Systems.h"
#include "platform/WebPageOpener.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace client_orders {

// Null without a client, and also when the client's player is not a PlayerClient, so a non-null
// result proves that gClient is set.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

int intVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

String textVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

void hideMenu(const char* name)
{
    if (gClient)
        gClient->getHooks().hideMenu(name);
}

void refuse(const char* key)
{
    if (gGameClient)
        gGameClient->showInvalidActionMessage(key, false);
}

// A price times a vendor's factor, rounded up.
long long applyFactor(long long price, float factor)
{
    // Worked in double so a large price keeps its precision: 15 at a factor of 1.25 is 18.75 and
    // becomes 19.
    const double scaled = std::ceil(static_cast<double>(price) * static_cast<double>(factor));
    // Past any purse either way; the cast stays defined.
    return scaled > 1e15 ? 1000000000000000LL : static_cast<long long>(scaled);
}

// The equipment's slots 0..34.
const int equipmentSlots = 35;
// Where the exports' texts show on the 640 by 480 interface.
const int exportTextX = 320;
const int exportTextY = 240;

} // namespace client_orders

using namespace client_orders;

// A row's line is used as a format with two numbers only if namesCovenants is true; otherwise it
// is sent as it stands. A row whose price method reads the vendor must set needsVendor, because
// those methods do not test for null.
const ClientOrders::VendorOrder ClientOrders::vendorOrders[6] = {
    {"ClientRepairAll", &ClientOrders::priceRepairAll, false, "$$NothingNeedsRepaired$$",
     "$$DontHaveEnoughMoneyToRepairEverything$$", "RepairAll", false, {nullptr, nullptr}},
    {"ClientRepairStructure", &ClientOrders::priceRepairStructure, false, nullptr, "$$CantAffordRepair$$",
     "RepairStructure", false, {nullptr, nullptr}},
    {"ClientOrderNewItem", &ClientOrders::priceNewItem, true, nullptr, "$$CantAffordOrderNewItem$$", "OrderNewItem",
     false, {nullptr, nullptr}},
    {"ClientOrderNewGoodsItem", &ClientOrders::priceNewGoodsItem, true, nullptr, "$$CantAffordOrderNewGoodsItem$$",
     "OrderNewGoodsItem", false, {nullptr, nullptr}},
    {"ClientOrderNewCrew", &ClientOrders::priceNewCrew, true, nullptr, "$$CantAffordOrderNewCrew$$", "OrderNewCrew",
     false, {nullptr, nullptr}},
    {"ClientOrderBomb", &ClientOrders::priceBomb, true, nullptr, "$$CantAffordOrderBomb$$", "OrderBomb %d %d", true,
     {"OrderBomb", "VendorMenuWithQuests"}},
};

// The number of %d in a line must match secondVariable: two when it is null, three when it is set.
// runSpy chooses its arguments by that pointer alone.
const ClientOrders::Spy ClientOrders::spies[5] = {
    {"hireSpyPropagandaClient", nullptr, "spyCovenant1", &GameRulesFormulas::getHireSpyPropagandaCost,
     "HireSpyPropaganda %d %d"},
    {"hireSpyEspionageClient", nullptr, "spyCovenant1", &GameRulesFormulas::getHireSpyEspionageCost,
     "HireSpyEspionage %d %d"},
    {"hireSpySabotageClient", nullptr, "spyCovenant1", &GameRulesFormulas::getHireSpySabotageCost,
     "HireSpySabotage %d %d"},
    {"hireSpyPositiveRumorClient", "spyCovenant2", "spyCovenant3", &GameRulesFormulas::getHireSpyPositiveRumorCost,
     "HireSpyPositiveRumor %d %d %d"},
    {"hireSpyNegativeRumorClient", "spyCovenant2", "spyCovenant3", &GameRulesFormulas::getHireSpyNegativeRumorCost,
     "HireSpyNegativeRumor %d %d %d"},
};

bool ClientOrders::findTargetCovenant(EntityClient*& target, CovenantClient*& covenant) const
{
    target = gClient ? gClient->getPlayerTarget(true) : nullptr;
    covenant = target ? game.getCovenant(target->getCovenantIndex(), false) : nullptr;
    return covenant != nullptr;
}

bool ClientOrders::priceVendorOrder(const VendorOrder& order, long long& cost) const
{
    PlayerClient* player = localPlayer();
    if (!player || !gGameRules)
        return false;
    // gClient needs no test here, since localPlayer found a player through it.
    EntityClient* target = gClient->getPlayerTarget(true);
    // A target that is no vendor counts as none, so a repair is then priced without a factor.
    EntityClient* vendor = target && target->isVendor ? target : nullptr;
    long long price = 0;
    // The vendor test must come first: it keeps a null vendor away from the price methods that
    // dereference it.
    if ((order.needsVendor && !vendor) || !(this->*order.price)(*player, vendor, price))
        return false;
    // A negative price becomes 0, which runVendorOrder treats as nothing to do.
    cost = price < 0 ? 0 : price;
    return true;
}

bool ClientOrders::priceRepairAll(PlayerClient& player, EntityClient* vendor, long long& price) const
{
    price = getRepairAllPrice(player, vendor);
    return true;
}

bool ClientOrders::priceRepairStructure(PlayerClient& player, EntityClient* vendor, long long& price) const
{
    price = getStructureRepairPrice(player, vendor);
    return true;
}

bool ClientOrders::priceNewItem(PlayerClient&, EntityClient* vendor, long long& price) const
{
    price = gGameRules->getOrderNewItemCost(vendor->getDisplayLevel());
    return true;
}

bool ClientOrders::priceNewGoodsItem(PlayerClient&, EntityClient* vendor, long long& price) const
{
    price = gGameRules->getOrderNewGoodsItemCost(vendor->getDisplayLevel());
    return true;
}

bool ClientOrders::priceNewCrew(PlayerClient&, EntityClient* vendor, long long& price) const
{
    price = gGameRules->getOrderNewCrewCost(vendor->getDisplayLevel());
    return true;
}

bool ClientOrders::priceBomb(PlayerClient&, EntityClient* vendor, long long& price) const
{
    const CovenantClient* covenant = game.getCovenant(vendor->getCovenantIndex(), false);
    const int against = intVar("bombCovenant");
    // Both covenants must exist, the vendor's and the chosen one, because the cost depends on the
    // relation between them.
    if (!covenant || !game.getCovenant(against, false))
        return false;
    price = gGameRules->getOrderBombCost(vendor->getDisplayLevel(), covenant->getRelation(against));
    return true;
}

long long ClientOrders::getRepairAllPrice(PlayerClient& player, const EntityClient* vendor)
{
    if (!gGameRules)
        return 0;
    const bool keepBroken = player.isChallengeCharacter();
    // Structure and items are summed before the factor, so rounding happens once. With 10 for the
    // structure, 5 for items and a factor of 1.25, the price is 19; rounding the parts separately
    // would give 13 + 7 = 20.
    long long price = gGameRules->getStructureRepairCost(player.getMaxHealth(), player.getHealth());
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        const ItemBase* item = player.getItem(InventoryGroupIndexEquipment, slot);
        if (item && !(keepBroken && item->isBroken()))
            price += item->getRepairCost();
    }
    if (vendor)
        price = applyFactor(price, vendor->getRepairCostMult());
    // A negative total is as good as nothing to repair.
    return price < 0 ? 0 : price;
}

// Takes any entity, as no equipment is involved; without game rules the price is 0, as for the
// full repair.
long long ClientOrders::getStructureRepairPrice(const EntityClient& ship, const EntityClient* vendor)
{
    if (!gGameRules)
        return 0;
    long long price = gGameRules->getStructureRepairCost(ship.getMaxHealth(), ship.getHealth());
    if (vendor)
        price = applyFactor(price, vendor->getRepairCostMult());
    return price < 0 ? 0 : price;
}

void ClientOrders::runVendorOrder(const VendorOrder& order)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    EntityClient* target = nullptr;
    int against = -1;
    // Checked before pricing because priceBomb fails silently without a chosen covenant; here the
    // player is told to select one.
    if (order.namesCovenants) {
        CovenantClient* covenant = nullptr;
        if (!findTargetCovenant(target, covenant))
            return;
        against = intVar("bombCovenant");
        if (!game.getCovenant(against, false))
            return refuse("$$MustSelectCovenant$$");
    }
    long long cost = 0;
    if (!priceVendorOrder(order, cost))
        return;
    // Returns before the menus are closed, so a screen with nothing to pay for stays open.
    if (cost == 0) {
        if (order.nothingToDo)
            refuse(order.nothingToDo);
        return;
    }
    // Having exactly the price is enough: a cost of 50 with 50 money is sent, 51 is refused.
    if (cost > player->getStat(StatMoney))
        refuse(order.refusal);
    else if (order.namesCovenants)
        ClientRequests::send(formatString(order.line, target->getCovenantIndex(), against));
    else
        ClientRequests::send(order.line);
    // Reached after a refusal for money as well as after sending; unused places in closes are
    // null.
    for (const char* menu : order.closes)
        if (menu)
            hideMenu(menu);
}

void ClientOrders::runSpy(const Spy& spy)
{
    PlayerClient* player = localPlayer();
    EntityClient* target = nullptr;
    CovenantClient* targetCovenant = nullptr;
    // These cases end without a message; only a missing covenant choice or too little money is
    // explained to the player.
    if (!player || !gGameRules || !findTargetCovenant(target, targetCovenant))
        return;
    const int against = intVar(spy.covenantVariable);
    // The -1 is never sent, since a row without a second variable uses the line with two numbers.
    const int second = spy.secondVariable ? intVar(spy.secondVariable) : -1;
    CovenantClient* covenant = game.getCovenant(against, false);
    if (!covenant || (spy.secondVariable && !game.getCovenant(second, false)))
        return refuse("$$MustSelectCovenant$$");
    if (!target->isVendor)
        return;
    // The level is that of the covenant acted against, while the relation is the target covenant's
    // towards it.
    const int cost = (gGameRules->*spy.cost)(covenant->getLevel(), targetCovenant->getRelation(against));
    if (cost == 0)
        return;
    // Unlike a vendor order, a refusal for money leaves the menus open.
    if (player->getStat(StatMoney) < cost)
        return refuse("$$CantAffordOrderHireSpy$$");
    const int targetIndex = target->getCovenantIndex();
    // For a rumour with target 2, second covenant 5 and covenant 7, the line ends in "2 5 7".
    ClientRequests::send(spy.secondVariable ? formatString(spy.line, targetIndex, second, against)
                                            : formatString(spy.line, targetIndex, against));
    hideMenu("HireSpy");
    hideMenu("VendorMenuWithQuests");
}

void ClientOrders::cancelCurrentTreaty()
{
    // Any other text in the variable sends nothing; case does not matter.
    const String which = textVar("TreatyToCancel");
    if (which.compareNoCase("MainTreaty") == 0)
        ClientRequests::send(formatString("cancelTreaty %d", game.getSelectedCovenant()));
    else if (which.compareNoCase("TradeRoute") == 0)
        ClientRequests::send(formatString("cancelTradeRoute %d", game.getSelectedCovenant()));
}

void ClientOrders::solvePlayerQuest()
{
    const PlayerClient* player = localPlayer();
    // Without a player, or with a slot that yields -1, no line is sent.
    const int quest = player ? player->getQuestIndexInSlot(intVar("SelectedActiveQuest")) : -1;
    if (quest != -1)
        ClientRequests::send(formatString("solveQuest %d", quest));
}

void ClientOrders::startDeclineQuest()
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return;
    const int slot = intVar("QuestToDecline");
    const QuestClient* quest = player->findQuest(player->getQuestIndexInSlot(slot));
    if (!quest)
        return;
    // A failed or obsolete quest is dropped at once, by slot number and not quest index; one still
    // running asks for confirmation first.
    if (quest->failed || quest->obsolete)
        game.sendDeclineQuest(slot);
    else if (gClient)
        gClient->getHooks().pushMenu("DeclineQuestConfirm");
}

void ClientOrders::skipPlayerQuest()
{
    const PlayerClient* player = localPlayer();
    const int quest = player ? player->getQuestIndexInSlot(intVar("QuestToSkip")) : -1;
    if (quest != -1)
        ClientRequests::send(formatString("skipQuest %d", quest));
}

String ClientOrders::chatLine(const String& text)
{
    String clean;
    for (char c : text) {
        // Plain char may be signed, so bytes from 0x80 up could compare as negative and be dropped
        // as control characters; the cast keeps them.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"')
            clean += '\'';
        else if (byte >= 0x20 && byte != 0x7F)
            clean += c;
    }
    // Typing say "hi" gives chat "say 'hi'", with the outer quotes as the only double ones.
    return "chat \"" + clean + "\"";
}

void ClientOrders::chat(const String& text)
{
    ClientRequests::send(chatLine(text));
}

void ClientOrders::startRumor(const String& level, const String& positive, const String& atPlanet)
{
    const int about = intVar("rumorCovenant");
    // The covenant must lie within the list's bounds before anything is sent or any menu closes.
    if (about < 0 || about >= static_cast<int>(game.covenants.size()))
        return refuse("$$MustSelectCovenant$$");
    ClientRequests::send(formatString("startRumor %s %s %d %s %d", level.c_str(), positive.c_str(), about,
                                      atPlanet.c_str(), game.getSelectedCovenant()));
    if (!gClient)
        return;
    // The same value that went to the server picks the screen to close: "1" hides the rumour and
    // vendor menus, "0" or text that converts to 0 the relations ones.
    if (atPlanet.toInt() != 0) {
        hideMenu("Rumor");
        hideMenu("VendorMenuWithQuests");
    } else {
        hideMenu("RelationsRumor");
        // The relations screen the pack ships.
        gClient->getHooks().popMenu("Relations");
    }
}

void ClientOrders::selectClientEntity(int clientIndex)
{
    if (!gClient)
        return;
    // The player slot is first turned into an entity index, then looked up; an entity the client
    // does not have is ignored.
    EntityClient* entity = game.getEntity(gClient->getPlayerSlotEntityIndex(clientIndex));
    if (!entity)
        return;
    if (PlayerClient* player = localPlayer())
        player->setTarget(entity, true);
    else
        refuse("$$NotCloseEnough$$");
}

void ClientOrders::reloadCollision()
{
    if (gResourceSystem)
        gResourceSystem->reloadExtension("mdl", false, -1);
    if (!gWorld)
        return;
    // Done after the models are reloaded, so what the caches held before that is dropped; levels
    // that are null are skipped.
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        if (Level* level = gWorld->getLevel(i))
            level->clearCellCaches();
}

// ---- Exports ----

void ClientOrders::showExportText(const String& text)
{
    if (gClient)
        gClient->getHooks().addTextMessage(text, exportTextX, exportTextY, 1.0f, 0, true);
}

void ClientOrders::emailCharacterPage()
{
    const String page = CharacterExport::buildCharacterHtml(true);
    showExportText("$$OpeningEmail$$");
    // This platform's clipboard holds plain text: the page's markup goes as
    // text, which mail programs take when pasted.
    if (gPlatformSystem)
        gPlatformSystem->copyToClipboard(nullptr, page, true);
    if (gWebPageOpener)
        gWebPageOpener->openMail(String(), "My Voidwake character",
                                 "Highlight this sentence and hit Ctrl-V to add character");
    showExportText("$$OpeningEmail$$");
}

// ---- Victory flags ----

void ClientOrders::setAlliedVictory(bool flag)
{
    // Snapshots repeat the flag, so only a change acts: true, true, true saves the game and shows
    // the menu once.
    if (flag == game.alliedVictory)
        return;
    // Stored even without a client, in which case that change shows no menu later.
    game.alliedVictory = flag;
    if (!gClient)
        return;
    if (flag) {
        // The save is requested before the menu appears.
        gClient->getHooks().saveGame();
        gClient->getHooks().showMenu("AlliedVictory");
    } else {
        hideMenu("AlliedVictory");
    }
}

void ClientOrders::setConfirmWin(bool flag)
{
    if (flag == game.confirmWin)
        return;
    game.confirmWin = flag;
    if (!gClient)
        return;
    if (!flag)
        return hideMenu("ConfirmWin");
    // The menu and the winning sound come only when the flag turns on; repeated snapshots were
    // stopped above.
    gClient->getHooks().showMenu("ConfirmWin");
    getClientSoundHooks().playSound(game.interfaceSounds.getHandle(InterfaceSounds::WonGame),
                                    game.getPlayerEntityIndex(), 0, false, noSoundPosition(), 0.0f, 0.0f);
}

// ---- Texts ----

String ClientOrders::getQuestTitleText(int index, bool flag) const
{
    if (index < 0 || index >= game.getQuestCount())
        return String();
    QuestClient* quest = game.getQuest(index);
    if (!quest || !quest->isValid())
        return String();
    // Without a client the title is built for a default position.
    return quest->getTitleText(false, gClient ? gClient->getPlayerPosition() : Position(), true, flag);
}

String ClientOrders::getSavedMonsterText(int entryId, int packed, bool withAtLevel) const
{
    // An entry id of -1, missing rules and an unknown monster type all give the "none" text.
    const MonsterType* type = entryId != -1 && gGameRules ? gGameRules->findMonsterTypeByEntry(entryId) : nullptr;
    if (!type)
        return "$$SavedMonsterTextNone$$";
    // With packed 0x0A0205 the level is 5, the rank 2 and the level at recording 10; higher bits
    // are ignored.
    const int level = packed & 0xFF;
    const int rank = (packed >> 8) & 0xFF;
    const int atLevel = (packed >> 16) & 0xFF;
    const DatabaseEntry* entry = type->getDatabaseEntry();
    String text;
    // Either flag replaces the monster's own title, and Renegade wins when both are set.
    if (entry && entry->getBool("Renegade"))
        text = "$$SavedMonsterTextRenegade$$";
    else if (entry && entry->getBool("Thief"))
        text = "$$SavedMonsterTextThief$$";
    else
        game.appendMonsterTitle(rank, type->name, false, text, true, true, 0);
    // The colour code goes between the title and the level, for ranks other than normal.
    if (rank != MonsterRarityNormal)
        text += getColorCode(145);
    // An empty title is returned as it is, so no level stands without a name.
    if (!text.empty()) {
        text += formatString(" ($$SavedMonsterTextLevel$$ %d)", level);
        if (withAtLevel)
            text += formatString(" $$SavedMonsterTextAtLevel$$ %d", atLevel);
    }
    return text;
}
