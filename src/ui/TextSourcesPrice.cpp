// The text sources that label paid services before the player buys them:
// a vendor's identifying, repairs and orders, covert actions done or hired,
// donations, binding a jump gate, quest searches and the supply prices.
// Each price comes from the same game-rules operation the server charges
// with, so the price shown is the price taken.
#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/ClientCovenantLookup.h"
#include "client/game/ClientOrders.h"
#include "client/game/QuestQueries.h"
#include "client/game/WorldQueries.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/game/GameBase.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"
#include "ui/TextFormats.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;
namespace f = text_formats;

constexpr int pop = 145;
// Slots run from 0 to 9; heldQuest turns down any other number.
constexpr int questSlots = 10;
// Quick, Planned, WellCrafted.
constexpr int planningLevels = 3;

// A non-null result proves that gClient is set. covertText and bindJumpGateInfo rely on this when
// they use gClient without testing it again.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

int money(const PlayerClient& player)
{
    return player.getStat(StatMoney);
}

CovenantClient* gameCovenant(int index)
{
    return findCovenantMirror(index);
}

// The user variable holds a covenant index. Callers read null as nothing chosen yet and show a
// text saying so, where other failures give empty text.
CovenantClient* covenantOfVar(const char* name)
{
    return gUserVarSystem ? gameCovenant(gUserVarSystem->getIntVar(name)) : nullptr;
}

String coloredName(const CovenantClient& covenant)
{
    GameBase* game = getClientGameBase();
    return game ? game->getCovenantName(covenant.covenantIndex) : String();
}

// The target the vendor texts are about: it must be a vendor.
EntityClient* targetVendor()
{
    // The true lets the last target stand in when nothing is targeted now, unlike targetNpc, which
    // passes false.
    EntityClient* target = gClient ? gClient->getPlayerTarget(true) : nullptr;
    return target && target->isVendor ? target : nullptr;
}

// The NPC the player targets now (no last-target fallback).
EntityClient* targetNpc()
{
    EntityClient* target = gClient ? gClient->getPlayerTarget(false) : nullptr;
    return target && target->isNpc ? target : nullptr;
}

// A price the player may not afford: red, and the colour ended after it.
String affordablePriceText(int price, const PlayerClient& player)
{
    // The colour code is empty when the player has enough money. The closing code is added only
    // after an opening one, so the two come as a pair or not at all.
    const String color = f::priceColorCode(price, money(player));
    return color + f::formatWhole(price) + (color.empty() ? String() : getColorCode(pop));
}

// The three vendor orders differ only in their key and price formula, so the formula comes in as a
// pointer to member. The price depends on the vendor's display level alone.
String vendorOrder(const char* key, int (GameRulesFormulas::*priceOf)(int) const)
{
    EntityClient* vendor = targetVendor();
    if (!vendor || !gGameRules)
        return String();
    const int price = (gGameRules->*priceOf)(vendor->getDisplayLevel());
    return L::makeKey(key, "%s", f::formatWhole(price).c_str());
}

// ---- Covert actions the player does ----

enum class Covert { PositiveRumor, NegativeRumor, Propaganda, Espionage, Sabotage };

// One row per covert action. The price formula takes the planning level, the covenant's level and
// whether the action is done at a planet; the chance formula takes no covenant level.
struct CovertAction {
    const char* textKey;
    int (GameRulesFormulas::*price)(int, int, bool) const;
    float (GameRulesFormulas::*chance)(int, bool) const;
    // Rumours put the red code inside their cost token; the others before it.
    bool colorInsideToken;
    const char* costKey;
    const char* chanceKey;
};

// Indexed by the numeric value of Covert, so the rows must keep the order of that enum. Nothing
// checks this: swapped rows would compile and show one action's price under another's name. The
// two rumours share their formulas and their cost and chance keys and differ only in the
// description.
const CovertAction covertActions[] = {
    {"PositiveRumorText", &GameRulesFormulas::getRumorCost, &GameRulesFormulas::getRumorChance, true, "RumorCost",
     "RumorChance"},
    {"NegativeRumorText", &GameRulesFormulas::getRumorCost, &GameRulesFormulas::getRumorChance, true, "RumorCost",
     "RumorChance"},
    {"PropagandaText", &GameRulesFormulas::getPropagandaCost, &GameRulesFormulas::getPropagandaChance, false,
     "PropagandaCost", "PropagandaChance"},
    {"EspionageText", &GameRulesFormulas::getEspionageCost, &GameRulesFormulas::getEspionageChance, false,
     "EspionageCost", "EspionageChance"},
    {"SabotageText", &GameRulesFormulas::getSabotageCost, &GameRulesFormulas::getSabotageChance, false,
     "SabotageCost", "SabotageChance"},
};

// Builds the description, cost and chance shared by the ten covert texts. Planning counts from 0,
// so 0, 1 and 2 are accepted and any other number gives empty text.
String covertText(Covert kind, int planning, bool atPlanet)
{
    PlayerClient* player = localPlayer();
    if (!player || !gGameRules || planning < 0 || planning >= planningLevels)
        return String();
    CovenantClient* covenant = nullptr;
    // At a planet the victim is the covenant of the targeted entity; otherwise it is the one
    // selected in the client. Without a covenant there is no level to price by, so no text is
    // given.
    if (atPlanet) {
        EntityClient* target = gClient->getPlayerTarget(true);
        covenant = target ? gameCovenant(target->getCovenantIndex()) : nullptr;
    } else {
        covenant = gameCovenant(getClientSelectedCovenant());
    }
    if (!covenant)
        return String();
    const CovertAction& action = covertActions[static_cast<int>(kind)];
    // The text keys count from 1 while planning counts from 0: Propaganda with planning 0 asks for
    // $$PropagandaText1$$.
    String text = formatString("$$%s%d$$", action.textKey, planning + 1);
    const int price = (gGameRules->*action.price)(planning, covenant->getLevel(), atPlanet);
    const String color = f::priceColorCode(price, money(*player));
    const String amount = f::formatWhole(price);
    // For a rumour the colour goes in as part of the argument, so the key's words ahead of the
    // amount keep their colour. For the other actions the code stands before the whole token and
    // colours its words as well.
    if (action.colorInsideToken)
        text += L::makeKey(action.costKey, "%s%s", color.c_str(), amount.c_str());
    else
        text += color + L::makeKey(action.costKey, "%s", amount.c_str());
    // The chance is a fraction: 0.35 is shown as 35%. The doubled percent sign in the format
    // prints a single one.
    const float chance = (gGameRules->*action.chance)(planning, atPlanet);
    text += "\n" + L::makeKey(action.chanceKey, "%.0f%%", 100.0f * chance);
    return text;
}

// ---- Spies hired from a vendor ----

struct HiredSpy {
    // Shown instead of a price while a covenant the text needs is not chosen.
    const char* noneKey;
    const char* priceKey;
    // Takes the level of the covenant acted against and the hirer's relation to it.
    int (GameRulesFormulas::*price)(int, float) const;
};

// The vendor's covenant, which hires out the spy.
CovenantClient* hiringCovenant()
{
    EntityClient* vendor = targetVendor();
    return vendor ? gameCovenant(vendor->getCovenantIndex()) : nullptr;
}

// For the services aimed at one covenant. Without a vendor whose covenant is known the text is
// empty; with one but no chosen victim the noneKey text appears. The hirer is tested first, so
// that prompt is not shown away from a vendor.
String hiredSpyText(const HiredSpy& spy)
{
    CovenantClient* hirer = hiringCovenant();
    if (!hirer || !gGameRules)
        return String();
    CovenantClient* subject = covenantOfVar("spyCovenant1");
    if (!subject)
        return "$$" + String(spy.noneKey) + "$$";
    // The relation is the hirer's view of the victim, not the player's, so the same job can cost
    // differently at vendors of different covenants.
    const int price = (gGameRules->*spy.price)(subject->getLevel(), hirer->getRelation(subject->covenantIndex));
    return L::makeKey(spy.priceKey, "%s %s", coloredName(*subject).c_str(), f::formatWhole(price).c_str());
}

// A rumour needs two covenants, the one that hears it and the one it is about, and both must be
// chosen before a price appears.
String hiredRumorText(const HiredSpy& spy)
{
    CovenantClient* hirer = hiringCovenant();
    if (!hirer || !gGameRules)
        return String();
    CovenantClient* hearer = covenantOfVar("spyCovenant2");
    CovenantClient* subject = covenantOfVar("spyCovenant3");
    if (!hearer || !subject)
        return "$$" + String(spy.noneKey) + "$$";
    // Only the covenant the rumour is about affects the price; the hearer appears just in the
    // text.
    const int price = (gGameRules->*spy.price)(subject->getLevel(), hirer->getRelation(subject->covenantIndex));
    return L::makeKey(spy.priceKey, "%s %s %s", coloredName(*hearer).c_str(), coloredName(*subject).c_str(),
                      f::formatWhole(price).c_str());
}

const HiredSpy hirePropaganda = {"HireSpyPropagandaNoRaceSelected", "HireSpyPropagandaForX",
                                 &GameRulesFormulas::getHireSpyPropagandaCost};
const HiredSpy hireEspionage = {"HireSpyEspionageNoRaceSelected", "HireSpyEspionageForX",
                                &GameRulesFormulas::getHireSpyEspionageCost};
const HiredSpy hireSabotage = {"HireSpySabotageNoRaceSelected", "HireSpySabotageForX",
                               &GameRulesFormulas::getHireSpySabotageCost};
// The two rumour rows belong with hiredRumorText, because their keys take three values. The rows
// above take two and go through hiredSpyText. The shared struct type does not stop a mix-up.
const HiredSpy hirePositiveRumor = {"HireSpyPositiveRumorNoRaceSelected", "HireSpyPositiveRumorForX",
                                    &GameRulesFormulas::getHireSpyPositiveRumorCost};
const HiredSpy hireNegativeRumor = {"HireSpyNegativeRumorNoRaceSelected", "HireSpyNegativeRumorForX",
                                    &GameRulesFormulas::getHireSpyNegativeRumorCost};

String supplyText(const char* key, float multiplier)
{
    return L::makeKey(key, "%s", f::formatMultiplierChange(multiplier).c_str());
}

// A held quest's search: its level's price, the text of what is sought.
QuestClient* heldQuest(const PlayerClient& player, int slot)
{
    // Checked before the slot is read, so a widget number outside the quest slots gives null and
    // the search texts stay empty.
    if (slot < 0 || slot >= questSlots)
        return nullptr;
    return player.findQuest(player.getQuestIndexInSlot(slot));
}

} // namespace

// ---- Vendor services ----

String identifyAll(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player || !player->inventory || !gGameRules)
        return String();
    // Summed in 64 bits, since many int prices added together can pass the int range.
    long long price = 0;
    // Relies on the main group and the bag groups having consecutive numbers. Equipped items are
    // not part of the sum unless their group lies in that range.
    for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < player->inventory->getInventorySize(group); ++slot)
            price += gGameRules->getIdentifyCost(player->getItem(group, slot));
    // formatMoneyText receives an int, so the total is capped at the largest int before the cast.
    // A sum of 3000000000 is shown as 2147483647 and not as a wrapped number.
    return formatString("$$IdentifyAllYourItemsFor$$ %s",
                        f::formatMoneyText(static_cast<int>(std::min<long long>(price, 2147483647LL))).c_str());
}

// The repairs are priced as the repair orders check them and the server
// charges them: a challenge character's broken items left out, the
// targeted vendor's factor applied.
String repairAll(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player || !gGameRules)
        return String();
    // The vendor may be null and is passed on as it is, so this text does not disappear when no
    // vendor is targeted. The price is 64-bit and capped below for the same reason as in
    // identifyAll.
    const long long price = ClientOrders::getRepairAllPrice(*player, targetVendor());
    return formatString("$$RepairAllYourItemsFor$$ %s",
                        f::formatMoneyText(static_cast<int>(std::min<long long>(price, 2147483647LL))).c_str());
}

String repairStructure(UIWidget&, int, const String&)
{
    EntityClient* own = gClient ? gClient->getPlayerEntity() : nullptr;
    if (!own || !gGameRules)
        return String();
    // Prices the entity the player controls, not the player's items, and like repairAll accepts
    // that there may be no vendor.
    const long long price = ClientOrders::getStructureRepairPrice(*own, targetVendor());
    return formatString("$$RepairStructureFor$$ %s",
                        f::formatMoneyText(static_cast<int>(std::min<long long>(price, 2147483647LL))).c_str());
}

String repairDiscount(UIWidget&, int, const String&)
{
    EntityClient* vendor = targetVendor();
    if (!vendor)
        return String();
    // Turns the cost factor into a discount in percent: a factor of 0.85 gives 15, and a factor of
    // 1 gives 0.
    return L::makeKey("RepairDiscountX", "%.0f", (1.0f - vendor->getRepairCostMult()) * 100.0f);
}

// ---- Orders at a vendor ----

String orderNewItem(UIWidget&, int, const String&)
{
    return vendorOrder("OrderNewItemForX", &GameRulesFormulas::getOrderNewItemCost);
}

String orderNewGoodsItem(UIWidget&, int, const String&)
{
    return vendorOrder("OrderNewGoodsItemForX", &GameRulesFormulas::getOrderNewGoodsItemCost);
}

String orderNewCrew(UIWidget&, int, const String&)
{
    return vendorOrder("OrderNewCrewForX", &GameRulesFormulas::getOrderNewCrewCost);
}

String orderBomb(UIWidget&, int, const String&)
{
    EntityClient* vendor = targetVendor();
    // A seller can be found only through a vendor, so the test of seller below also covers the use
    // of vendor in the price.
    CovenantClient* seller = vendor ? gameCovenant(vendor->getCovenantIndex()) : nullptr;
    if (!seller || !gGameRules)
        return String();
    CovenantClient* bombed = covenantOfVar("bombCovenant");
    if (!bombed)
        return "$$OrderBombNoRaceSelected$$";
    // The price rises or falls with two things: the vendor's level and how the seller's covenant
    // stands to the one being bombed.
    const int price = gGameRules->getOrderBombCost(vendor->getDisplayLevel(), seller->getRelation(bombed->covenantIndex));
    return L::makeKey("OrderBombForX", "%s %s", coloredName(*bombed).c_str(), f::formatWhole(price).c_str());
}

// ---- Covert actions ----

String positiveRumorText(UIWidget&, int number, const String&)
{
    // True means at a planet, so this and the next four texts act on the targeted entity's
    // covenant.
    return covertText(Covert::PositiveRumor, number, true);
}

String negativeRumorText(UIWidget&, int number, const String&)
{
    return covertText(Covert::NegativeRumor, number, true);
}

String propagandaText(UIWidget&, int number, const String&)
{
    return covertText(Covert::Propaganda, number, true);
}

String espionageText(UIWidget&, int number, const String&)
{
    return covertText(Covert::Espionage, number, true);
}

String sabotageText(UIWidget&, int number, const String&)
{
    return covertText(Covert::Sabotage, number, true);
}

String positiveRumorTextRace(UIWidget&, int number, const String&)
{
    // False makes this and the following four texts use the covenant selected in the client, and
    // the formulas are told so as well, so price and chance can differ from the planet versions.
    return covertText(Covert::PositiveRumor, number, false);
}

String negativeRumorTextRace(UIWidget&, int number, const String&)
{
    return covertText(Covert::NegativeRumor, number, false);
}

String propagandaTextRace(UIWidget&, int number, const String&)
{
    return covertText(Covert::Propaganda, number, false);
}

String espionageTextRace(UIWidget&, int number, const String&)
{
    return covertText(Covert::Espionage, number, false);
}

String sabotageTextRace(UIWidget&, int number, const String&)
{
    return covertText(Covert::Sabotage, number, false);
}

// ---- Hired spies ----

String hireSpyPropagandaText(UIWidget&, int, const String&)
{
    return hiredSpyText(hirePropaganda);
}

String hireSpyEspionageText(UIWidget&, int, const String&)
{
    return hiredSpyText(hireEspionage);
}

String hireSpySabotageText(UIWidget&, int, const String&)
{
    return hiredSpyText(hireSabotage);
}

String hireSpyPositiveRumorText(UIWidget&, int, const String&)
{
    return hiredRumorText(hirePositiveRumor);
}

String hireSpyNegativeRumorText(UIWidget&, int, const String&)
{
    return hiredRumorText(hireNegativeRumor);
}

// ---- Non-player characters ----

String npcHappiness(UIWidget&, int, const String&)
{
    EntityClient* npc = targetNpc();
    return npc ? formatString("%d", npc->happiness) : String();
}

String npcMoney(UIWidget&, int, const String&)
{
    EntityClient* npc = targetNpc();
    return npc ? f::formatMoneyText(npc->money) : String();
}

String npcDonation(UIWidget&, int, const String&)
{
    EntityClient* npc = targetNpc();
    PlayerClient* player = localPlayer();
    if (!npc || !player || !gGameRules)
        return String();
    // Priced by the NPC's level. The player's own money is shown beside the amount, and no colour
    // marks a sum the player lacks.
    const int price = gGameRules->getDonationAmount(npc->getDisplayLevel());
    return L::makeKey("NpcDonationDesc", "%s %s", f::formatMoneyText(price).c_str(),
                      f::formatMoneyText(money(*player)).c_str());
}

// ---- Supply prices ----

// One of the client game's world multipliers; 1 without a client game.
float worldScale(float GameBase::*multiplier)
{
    const GameBase* game = getClientGameBase();
    return game ? game->*multiplier : 1.0f;
}

String foodSupplyPrice(UIWidget&, int, const String&)
{
    // The multipliers have only numbers for names: the first belongs to food, the second to drink
    // and the third to items.
    return supplyText("FoodSupplyPriceDesc", worldScale(&GameBase::worldScale1));
}

String drinkSupplyPrice(UIWidget&, int, const String&)
{
    return supplyText("DrinkSupplyPriceDesc", worldScale(&GameBase::worldScale2));
}

String itemSupplyPrice(UIWidget&, int, const String&)
{
    return supplyText("ItemSupplyPriceDesc", worldScale(&GameBase::worldScale3));
}

// ---- Jump gate and quest searches ----

String bindJumpGateInfo(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    const WorldQueries* world = findWorldQueries();
    const QuestQueries* quests = findQuestQueries();
    if (!player || !world || !quests || !gGameRules)
        return String();
    const int level = gClient->getPlayerPosition().level;
    // The level is checked against the world's range before its name is read. Outside that range,
    // or without a world, the name is empty.
    String name = gWorld && level >= 0 && level < gWorld->getNumLevels() ? gWorld->getLevelName(level) : String();
    // Changes the name in place. It runs before the quest markers are put in front, so it is
    // handed the bare level name.
    world->colorByLevelOwners(level, name);
    // The player's own quest takes precedence, so a level with both kinds of quest gets one
    // marker.
    if (player->hasOwnQuestInLevel(level, false))
        name = "$$QuestTitlePlayerInQuestLevel$$" + name;
    else if (quests->hasQuestInLevel(level))
        name = "$$QuestTitlePlayerInQuestLevelDontHave$$" + name;
    // The gate's price is scaled by the binding factor and rounded up, so a fraction is charged as
    // a whole unit: 15 at a factor of 0.25 is 3.75 and becomes 4.
    const float share = static_cast<float>(world->getJumpGatePrice(level)) * gGameRules->jumpGateBindPriceMult;
    const int price = static_cast<int>(std::ceil(share));
    return L::makeKey("JumpGateBindToXForY", "%s %s", name.c_str(), affordablePriceText(price, *player).c_str());
}

String searchForItemInfo(UIWidget&, int number, const String&)
{
    PlayerClient* player = localPlayer();
    // The rules are tested together with the player, so a quest found here also proves that
    // gGameRules can be used for the price.
    QuestClient* quest = player && gGameRules ? heldQuest(*player, number) : nullptr;
    if (!quest)
        return String();
    const int price = gGameRules->getSearchForItemPrice(quest->questLevel);
    // The cast makes the level match the %d it is formatted with.
    return L::makeKey("SearchForItemXForY", "%d %s %s", static_cast<int>(quest->questLevel),
                      quest->getItemName(1).c_str(), affordablePriceText(price, *player).c_str());
}

String searchForEnemyInfo(UIWidget&, int number, const String&)
{
    PlayerClient* player = localPlayer();
    QuestClient* quest = player && gGameRules ? heldQuest(*player, number) : nullptr;
    if (!quest)
        return String();
    // The price follows the quest's level, although this text, unlike the item search, does not
    // show that level.
    const int price = gGameRules->getSearchForEnemyPrice(quest->questLevel);
    return L::makeKey("SearchForEnemyXForY", "%s %s", quest->getTargetName(true, false, 0, false, 1).c_str(),
                      affordablePriceText(price, *player).c_str());
}

} // namespace text_sources
