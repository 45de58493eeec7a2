#include "rules/Formation.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"

namespace {

// One "x y" text per follower.
void readOffsets(Formation& formation, const DatabaseEntry* entry, const char* key)
{
    formation.offsets.clear();
    if (!entry)
        return;
    Array<String> texts;
    entry->getStringList(key, texts);
    formation.offsets.reserve(texts.size());
    for (const String& text : texts)
        formation.offsets.push_back(parseVector2(text));
}

const EntryField<Formation> formationFields[] = {
    field::real("OutOfFormationRange", &Formation::outOfFormationRange),
    field::custom<Formation>("FormationOffset", readOffsets),
};

} // namespace

void Formation::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, formationFields);
}

Position Formation::getFormationPosition(const Position& leader, float facingDegrees, float speed,
                                         float timeStep, int index, bool halve) const
{
    // Position's copy constructor resets the neighbour-level flag; adding a
    // vector keeps it.
    if (index < 0 || index >= static_cast<int>(offsets.size()))
        return leader + Vector2();

    // Facings count from the y axis; the unit vector u points along angle
    // facing - 90, and v (the facing itself) is u turned a quarter left.
    float angle = facingDegrees - 90.0f;
    angle -= 360.0f * std::trunc(angle / 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    const double radians = static_cast<double>(angle) * (3.14159265358979323846 / 180.0);
    Vector2 u(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
    Vector2 v(-u.y, u.x);

    // Built from prvalues only, so the flag survives (no copy constructor).
    Position moved = timeStep != 0.0f ? leader + u * speed * timeStep : leader + Vector2();
    const Vector2& offset = offsets[index];
    Vector2 station = u * offset.x + v * offset.y;
    if (halve)
        station *= 0.5f;
    return moved + station;
}

Formation* GameRules::findFormation(const String& name) const
{
    return formations.findByName(name);
}
