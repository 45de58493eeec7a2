/*
 * Turns the packed covenant record back into plain fields that a test can compare.
 * CovenantRecord::read consumes the stream strictly in sequence, so one field missing or out of
 * place shifts everything after it, and the writer and this reader must change together. Relations
 * and traits take their length from readCount and close with readObjectEnd. Failure is gathered in
 * the stream and reported once, as the result of read.
 */
#pragma once
// A reader of the covenant's record in the world state, field by field in
// the writer's order, for the tests that look into snapshots (the client's
// covenant mirror is not built yet).
#include "core/PackedData.h"
#include "core/Time.h"
#include "shared/covenants/CovenantBase.h"

// What the record holds, in its order.
struct CovenantRecord {
    struct Relation {
        float relation = 0.0f;
        int treaty = -1;
        int route = -1;
        Time routeTime;
    };
    // Starting values such as -2, or true for beingRaided, differ from what the tests expect to
    // read, so a field that was skipped stands out.
    int definitionIndex = -2;
    String name;
    int level = -2;
    float x = 0.0f, y = 0.0f;
    bool destroyed = false;
    int destroyer = -2;
    int influence[CovenantInfluenceComponentCount] = {};
    int guardCosts = 0;
    // Four powers come first and the money last, at index 4.
    int powersAndMoney[5] = {};
    int covenantLevel = 0;
    int health = -1, maxHealth = -1;
    Array<Relation> relations;
    int adventureLevel = -2;
    Array<int> traits;
    int tradeableMoney = 0;
    bool beingRaided = true;
    int raidTarget = -2;
    Array<int> quests;
    int planets = -1, otherMembers = -1;
    int technologies[10] = {};
    int thirdPartyTreaties = -1;

    // A list count is refused beyond the covenant list's limit.
    static int readCount(PackedData& data)
    {
        const int count = data.readObjectStart();
        if (count < 0 || count > CovenantBase::MaxCovenants)
            data.markFailed();
        // A failed stream yields 0, so the caller resizes its list to nothing and its loop does
        // not run on a bad length.
        return data.hasFailed() ? 0 : count;
    }
    bool read(PackedData& data)
    {
        definitionIndex = data.readInt(32);
        name = data.readString();
        level = data.readInt(32);
        x = data.readFloat();
        y = data.readFloat();
        destroyed = data.readBool();
        destroyer = data.readInt(32);
        for (int& amount : influence)
            amount = data.readInt(32);
        guardCosts = data.readInt(32);
        for (int& value : powersAndMoney)
            value = data.readInt(32);
        covenantLevel = data.readInt(32);
        health = data.readInt(32);
        maxHealth = data.readInt(32);
        relations.resize(readCount(data));
        for (Relation& r : relations) {
            r.relation = data.readFloat();
            r.treaty = data.readInt(32);
            r.route = data.readInt(32);
            r.routeTime.readPacked(data);
        }
        data.readObjectEnd();
        adventureLevel = data.readInt(32);
        traits.resize(readCount(data));
        for (int& trait : traits)
            trait = data.readInt(32);
        data.readObjectEnd();
        tradeableMoney = data.readInt(32);
        beingRaided = data.readBool();
        raidTarget = data.readInt(32);
        data.readIntArray(quests);
        planets = data.readInt(32);
        otherMembers = data.readInt(32);
        for (int& technology : technologies)
            technology = data.readInt(32);
        // Only the count is kept; no elements are read before the object is closed.
        thirdPartyTreaties = data.readObjectStart();
        data.readObjectEnd();
        return !data.hasFailed();
    }
};
