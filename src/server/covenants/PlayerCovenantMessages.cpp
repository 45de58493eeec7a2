// The players' covenant makes no diplomacy plans of its own: what other
// covenants propose, answer or feel toward it becomes a line to its player.
// The one thing it does by itself is offer the knowledge it holds
// (technologies, contacts, planets) to its trade partners every half
// minute, so that their knowledge quests can be fulfilled.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/QuestDefinition.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"

namespace {

Player* asPlayer(Entity* entity)
{
    return dynamic_cast<Player*>(entity);
}

void sendTo(Entity* entity, const String& line)
{
    if (Player* player = asPlayer(entity); player && gGame)
        covenantWorld()->getNews().sendToPlayer(player, line);
}

bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// The knowledge quests the covenant of that index waits on.
bool isOfferableTechnology(const Quest& quest, int giver)
{
    return quest.isValid() && quest.questType == QuestTypeTechnologyKnowledge && quest.giverCovenant == giver &&
           quest.itemEntry && quest.definition && quest.definition->stayHidden;
}

// A planet the giver pays money for is the players' to sell through the
// quest, never to hand over here.
bool isOfferablePlanet(Quest& quest, int giver)
{
    return quest.isValid() && quest.questType == QuestTypePlanetKnowledge && quest.giverCovenant == giver &&
           quest.getMoneyReward(true) <= 0;
}

} // namespace

void PlayerCovenant::receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader)
{
    if (!from || !asPlayer(trader) || !gGame || covenantRelations()->allWar)
        return;
    String line = formatString("offerToPlayer %d %d", offer.type, from->covenantIndex);
    for (const TradeItem& item : offer.items)
        line += formatString(" %d %d %d", item.side, item.kind, item.value);
    sendTo(trader, line);
}

void PlayerCovenant::receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int response,
                                        Entity* trader)
{
    if (!other || !trader || !gGame)
        return;
    if (accepted) {
        Array<TradeItem> items = offer.items;
        covenantRelations()->executeCovenantTrade(items, this, other, trader);
    }
    // Answers to its own knowledge offers are not the player's business.
    if (offersBusy)
        return;
    if (response == CovenantResponseOfferGood && offer.type == OfferAskCounter)
        receiveTradeOffer(other, offer, trader);
    sendTo(trader, formatString("dipRes %d %d", response, other->covenantIndex));
}

void PlayerCovenant::receiveDiplomacyResponse(Covenant* other, int response)
{
    if (other)
        sendTo(getLeader(), formatString("dipRes %d %d", response, other->covenantIndex));
}

void PlayerCovenant::tradeOfferExpired(Covenant* other)
{
    if (other)
        sendTo(getLeader(), formatString("offerExpired %d", other->covenantIndex));
}

int PlayerCovenant::getRelationDecimals(float amount)
{
    const float size = std::fabs(amount);
    if (size > 0.1f)
        return 1;
    if (size > 0.01f)
        return 2;
    if (size > 0.001f)
        return 3;
    return 0;
}

String PlayerCovenant::makeRelationText(float amount, const String& reason, const String& covenantName)
{
    const String number = formatString("%+.*f", getRelationDecimals(amount), static_cast<double>(amount));
    return LocalizationSystem::makeKey("RelationPrint", "%s %s %s", number.c_str(), reason.c_str(),
                                       covenantName.c_str());
}

void PlayerCovenant::notifyRelationChange(Covenant* from, float amount, const String& reason)
{
    if (!isStanding(from) || amount == 0.0f || !gGame)
        return;
    // The name is a player's text when from is another players' covenant:
    // the whole text travels as one quoted argument.
    const String text =
        CommandSystem::quoteArgument(makeRelationText(amount, reason, gEntityWorld->getCovenantName(from->covenantIndex)));
    for (Player* player : playerRoster()->players)
        if (player)
            covenantWorld()->getNews().sendToPlayer(player, formatString("dmg %d %s", player->getEntityNumber(), text.c_str()));
}

namespace {

// One piece of knowledge offered to a covenant. Over a Tiny route it is not
// given away: the covenant is asked one gold less than the least it would
// pay, and nothing is offered when it cannot pay even that.
void offerKnowledge(PlayerCovenant& self, Covenant& to, int kind, int value)
{
    TradeOffer offer;
    offer.type = OfferTrade;
    const TradeItem knowledge{0, kind, value};
    offer.items.push_back(knowledge);
    if (to.getTradeRoute(self.covenantIndex) == TradeRouteTiny) {
        const float worth = to.getTradeItemValue(knowledge, &self, 1);
        const int gold = to.findGoldAmountForValue(&to, nullptr, worth, offer, 1);
        if (gold - 1 < 0)
            return;
        offer.items.push_back(TradeItem{1, TradeGold, gold - 1});
    }
    to.receiveTradeOffer(&self, offer, gEntityWorld->getRandomPlayer());
}

} // namespace

void PlayerCovenant::offerKnowledgeTrades(float seconds)
{
    offerTimer.update(seconds);
    if (!offerTimer.isActive()) {
        offerTimer.setTimeRange(KnowledgeOfferPeriod, KnowledgeOfferVariance);
        offerTimer.start();
        return;
    }
    if (!offerTimer.isDone() || !gGame)
        return;
    offerTimer.start();
    offersBusy = true;
    const int count = covenantRegistry()->size();
    for (int i = 0; i < count; ++i) {
        Covenant* partner = covenantRegistry()->at(i);
        if (!isStanding(partner) || partner == this || partner->getTradeRoute(covenantIndex) == TradeRouteNone)
            continue;
        // The list may change while the partner answers: indices are read
        // again each time.
        for (int q = 0; q < static_cast<int>(questBoard()->quests.size()); ++q)
            if (Quest* quest = questBoard()->quests[q]; quest && isOfferableTechnology(*quest, i))
                offerKnowledge(*this, *partner, TradeTechnologyKnowledge, q);
        for (int j = 0; j < count; ++j) {
            Covenant* third = covenantRegistry()->at(j);
            if (!isStanding(third) || third == partner || third == this)
                continue;
            if (partner->getTreaty(j) == CovenantTreatyUnknown &&
                third->getTreaty(covenantIndex) != CovenantTreatyUnknown)
                offerKnowledge(*this, *partner, TradeContact, j);
        }
        for (int q = 0; q < static_cast<int>(questBoard()->quests.size()); ++q)
            if (Quest* quest = questBoard()->quests[q]; quest && isOfferablePlanet(*quest, i))
                offerKnowledge(*this, *partner, TradePlanetKnowledge, q);
    }
    offersBusy = false;
}
