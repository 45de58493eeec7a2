// Definitions of NPC personalities.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// SpawnChance weighs the random draw; IncompatiblePersonality names those a
// creature cannot have at the same time (either side naming the other is
// enough). ModifiedActivityName and ModifiedActivityChanceMult pair up: a
// bonus of +1 doubles the activity's weight, -1 halves it.

Cheerful
{
    Type                        Personality
    SpawnChance                 3
    NpcChat                     ChatGreetingCheerful
    IncompatiblePersonality     Grumpy
    ModifiedActivityName        ActivitySocialize
    ModifiedActivityChanceMult  0.5
    ModifiedActivityName        ActivityBrawl
    ModifiedActivityChanceMult  -1
}

Grumpy
{
    Type                        Personality
    SpawnChance                 2
    NpcChat                     ChatGreetingGrumpy
    ModifiedActivityName        ActivitySocialize
    ModifiedActivityChanceMult  -1
    ModifiedActivityName        ActivityBrawl
    ModifiedActivityChanceMult  1
}

Greedy
{
    Type                        Personality
    SpawnChance                 2
    NpcChat                     ChatGreetingGreedy
    IncompatiblePersonality     Generous
    ModifiedActivityName        ActivitySteal
    ModifiedActivityChanceMult  1
    ModifiedActivityName        ActivitySwindle
    ModifiedActivityChanceMult  1
    ModifiedActivityName        ActivityGift
    ModifiedActivityChanceMult  -2
}

Generous
{
    Type                        Personality
    SpawnChance                 2
    ModifiedActivityName        ActivityGift
    ModifiedActivityChanceMult  2
    ModifiedActivityName        ActivitySteal
    ModifiedActivityChanceMult  -2
}

Romantic
{
    Type                        Personality
    SpawnChance                 2
    NpcChat                     ChatGreetingRomantic
    IncompatiblePersonality     Loner
    ModifiedActivityName        ActivityCourtship
    ModifiedActivityChanceMult  1.5
    ModifiedActivityName        ActivityMarriage
    ModifiedActivityChanceMult  1
}

Loner
{
    Type                        Personality
    SpawnChance                 1.5
    ModifiedActivityName        ActivitySocialize
    ModifiedActivityChanceMult  -2
    ModifiedActivityName        ActivityLeaveTown
    ModifiedActivityChanceMult  1
}

Gossipmonger
{
    Type                        Personality
    SpawnChance                 2
    NpcChat                     ChatGossip
    IncompatiblePersonality     Honest
    ModifiedActivityName        ActivitySpreadRumor
    ModifiedActivityChanceMult  2
    ModifiedActivityName        ActivitySocialize
    ModifiedActivityChanceMult  0.5
}

Honest
{
    Type                        Personality
    SpawnChance                 2
    IncompatiblePersonality     Greedy
    ModifiedActivityName        ActivitySteal
    ModifiedActivityChanceMult  -4
    ModifiedActivityName        ActivityPickpocket
    ModifiedActivityChanceMult  -4
    ModifiedActivityName        ActivitySwindle
    ModifiedActivityChanceMult  -4
}

Reckless
{
    Type                        Personality
    SpawnChance                 1
    IncompatiblePersonality     Cautious
    ModifiedActivityName        ActivityGamble
    ModifiedActivityChanceMult  2
    ModifiedActivityName        ActivityBrawl
    ModifiedActivityChanceMult  0.5
}

Cautious
{
    Type                        Personality
    SpawnChance                 1.5
    ModifiedActivityName        ActivityGamble
    ModifiedActivityChanceMult  -2
    ModifiedActivityName        ActivityLeaveTown
    ModifiedActivityChanceMult  -1
}
