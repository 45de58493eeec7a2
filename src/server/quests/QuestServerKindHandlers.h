#pragma once
// The handlers the quest kind rows point at, one namespace per aspect.
#include "core/String.h"
#include "rules/GameEnums.h"
#include "server/game/Quest.h"

class Quest;
class Sentient;
class Entity;
class Covenant;

namespace questdeaths {
void diedRecruit(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
void diedRescueNpc(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                   const String& npc1WithCovenant, const String& name0, const String& name1);
void diedEscort(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                const String& npc1WithCovenant, const String& name0, const String& name1);
void diedDeadlyPoison(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                      const String& npc1WithCovenant, const String& name0, const String& name1);
void diedPetrify(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
void diedKidnapping(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                    const String& npc1WithCovenant, const String& name0, const String& name1);
void diedIllness(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
void diedUntold(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                const String& npc1WithCovenant, const String& name0, const String& name1);
} // namespace questdeaths
