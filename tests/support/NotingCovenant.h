/*
 * Each override turns one call into one entry and appends it, so a test can check which calls
 * came, in what order and with which arguments. Most calls become a line of text in
 * diplomacyNotes; relation changes go to relationChanges as structs, so the order between the two
 * lists is not kept. Covenants and entities appear in the text by number, taken through indexOf
 * and numberOf. Only takeOverDefinition hands its call on to Covenant; the other overrides stop at
 * the entry. Neither list is emptied here, so a test that looks at one step clears them first.
 */
#pragma once
// A covenant for tests that notes the diplomacy, trade and ship notices the
// world sends it ("warDeclared 2 1", "tripCompleted 5") and every relation
// change it is asked for. The server's own covenant answers all of them
// with nothing.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Entity.h"

// One relation change as the covenant was asked for it.
struct RelationChange {
    int toward = -1;
    float amount = 0.0f;
    bool improving = false;
    // Kept as the bare pointer that was passed: good for comparing, but to be followed only while
    // the entity still exists.
    Entity* source = nullptr;
    int cause = 0;
};

class NotingCovenant : public Covenant {
  public:
    // Null gives -1, so a note stays readable when no covenant was passed: onWarDeclared(nullptr,
    // true) is noted as "warDeclared -1 1".
    static int indexOf(const Covenant* covenant) { return covenant ? covenant->covenantIndex : -1; }
    static int numberOf(const Entity* entity) { return entity ? entity->getEntityNumber() : -1; }
    static String positionNote(const char* what, const Position& position)
    {
        // %g drops trailing zeros and keeps six significant digits: level 3, x 12.5, y 40 gives
        // "positionVisited 3 12.5 40".
        return formatString("%s %d %g %g", what, position.level, position.x, position.y);
    }

    void changeRelationWithCause(int towardIndex, float amount, bool positive, Entity* source, int cause) override
    {
        // The values must stand in the order of RelationChange's fields, since the braces fill
        // them by place.
        relationChanges.push_back({towardIndex, amount, positive, source, cause});
    }
    void onTreatyChanged(int covenantIndex, CovenantTreaty) override
    {
        // The treaty is not part of the note, so two different treaty changes with the same
        // covenant give equal lines.
        diplomacyNotes.push_back(formatString("treatyChanged %d", covenantIndex));
    }
    void onWarDeclared(Covenant* by, bool aggressor) override
    {
        diplomacyNotes.push_back(formatString("warDeclared %d %d", indexOf(by), aggressor ? 1 : 0));
    }
    void onRaidStarted(int raiderIndex) override
    {
        diplomacyNotes.push_back(formatString("raidStarted %d", raiderIndex));
    }
    void onCovenantDestroyed(Covenant* destroyed) override
    {
        diplomacyNotes.push_back(formatString("covenantDestroyed %d", indexOf(destroyed)));
    }
    void onTradeCompleted(const TradeOffer&, int side, Covenant* other, Entity*) override
    {
        diplomacyNotes.push_back(formatString("tradeCompleted %d %d", side, indexOf(other)));
    }
    void onRumorCaught(Covenant* culprit, bool positive) override
    {
        diplomacyNotes.push_back(formatString("rumorCaught %d %d", indexOf(culprit), positive ? 1 : 0));
    }
    void onPropagandaCaught(Covenant* culprit) override
    {
        diplomacyNotes.push_back(formatString("propagandaCaught %d", indexOf(culprit)));
    }
    void onEspionageCaught(Covenant* culprit) override
    {
        diplomacyNotes.push_back(formatString("espionageCaught %d", indexOf(culprit)));
    }
    void onSabotageCaught(Covenant* culprit) override
    {
        diplomacyNotes.push_back(formatString("sabotageCaught %d", indexOf(culprit)));
    }
    void makeTradeOffer(Covenant* to, Entity*, const TradeOffer& offer) override
    {
        // Of the offer only its extra field is noted: an offer to covenant 2 with extra 500 gives
        // "tradeOffer 2 500".
        diplomacyNotes.push_back(formatString("tradeOffer %d %d", indexOf(to), offer.extra));
    }
    void addThirdPartyTreaty(Covenant* a, Covenant* b, int treaty, int known, int paid) override
    {
        diplomacyNotes.push_back(
            formatString("thirdPartyTreaty %d %d %d %d %d", indexOf(a), indexOf(b), treaty, known, paid));
    }
    void onHelpRequested(Covenant* other, Covenant* target) override
    {
        // The note's first word is raidTogether, not the method's name; a test has to search for
        // that word.
        diplomacyNotes.push_back(formatString("raidTogether %d %d", indexOf(other), indexOf(target)));
    }
    void startAdventureTogether(Covenant* other) override
    {
        diplomacyNotes.push_back(formatString("adventureTogether %d", indexOf(other)));
    }
    void takeOverDefinition(int definitionIndex) override
    {
        diplomacyNotes.push_back(formatString("takeOverDefinition %d", definitionIndex));
        // The base call comes after the note, so whatever it makes this object note stands behind
        // the takeOverDefinition line.
        Covenant::takeOverDefinition(definitionIndex);
    }
    void onItemTraded(int amount, bool donation, Entity* customer) override
    {
        diplomacyNotes.push_back(formatString("itemTraded %d %d %d", amount, donation ? 1 : 0, numberOf(customer)));
    }
    void onPositionVisited(const Position& position) override
    {
        diplomacyNotes.push_back(positionNote("positionVisited", position));
    }
    void forgetPlanetKnowledge(const Position& position) override
    {
        diplomacyNotes.push_back(positionNote("forgetPlanet", position));
    }
    void onPlanetConquered(Entity*, Entity* planet) override
    {
        diplomacyNotes.push_back(formatString("planetConquered %d", numberOf(planet)));
    }
    void onTripCompleted(int role) override { diplomacyNotes.push_back(formatString("tripCompleted %d", role)); }
    void sayStatement(Covenant* to, const String& textKey, const String& arguments) override
    {
        // The strings go in unquoted; empty arguments leave the line ending in a space.
        diplomacyNotes.push_back(
            formatString("statement %d %s %s", indexOf(to), textKey.c_str(), arguments.c_str()));
    }

    Array<String> diplomacyNotes;
    Array<RelationChange> relationChanges;
};
