// Definitions of NPC chat groups: what town NPCs say.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// DialogType "Normal" marks greetings; any other type names the town event
// the lines answer. A group is used for players whose level and reputation
// level lie within its ranges. ChatText values are localisation keys
// (TownLife.trn); ##1## is the player, ##2## the speaker, ##3## the town.

ChatGreetingNewcomer
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            5
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatGreetingNewcomer1
    ChatText            ChatGreetingNewcomer2
    ChatText            ChatGreetingNewcomer3
}

ChatGreetingVeteran
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            6
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatGreetingVeteran1
    ChatText            ChatGreetingVeteran2
    ChatText            ChatGreetingVeteran3
}

ChatGreetingRespected
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  5
    MaxReputationLevel  10
    ChanceEachChat      2
    ChatText            ChatGreetingRespected1
    ChatText            ChatGreetingRespected2
}

ChatGreetingCheerful
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1.5
    ChatText            ChatGreetingCheerful1
    ChatText            ChatGreetingCheerful2
}

ChatGreetingGrumpy
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1.5
    ChatText            ChatGreetingGrumpy1
    ChatText            ChatGreetingGrumpy2
}

ChatGreetingGreedy
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatGreetingGreedy1
    ChatText            ChatGreetingGreedy2
}

ChatGreetingRomantic
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatGreetingRomantic1
    ChatText            ChatGreetingRomantic2
}

ChatGossip
{
    Type                NpcChat
    DialogType          Normal
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  2
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatGossip1
    ChatText            ChatGossip2
    ChatText            ChatGossip3
}

ChatRain
{
    Type                NpcChat
    DialogType          Rain
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatRain1
    ChatText            ChatRain2
}

ChatSpecialLevel
{
    Type                NpcChat
    DialogType          SpecialLevel
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    600
    ChanceEachChat      1
    ChatText            ChatSpecialLevel1
    ChatText            ChatSpecialLevel2
}

ChatPlayerDeath
{
    Type                NpcChat
    DialogType          PlayerDeath
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.3
    DynamicTimeLimit    300
    ChanceEachChat      1
    ChatText            ChatPlayerDeath1
    ChatText            ChatPlayerDeath2
}

ChatFoundUniqueItem
{
    Type                NpcChat
    DialogType          FoundUniqueItem
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.4
    DynamicTimeLimit    900
    ChanceEachChat      1
    ChatText            ChatFoundUniqueItem1
    ChatText            ChatFoundUniqueItem2
}

ChatNpcKilled
{
    Type                NpcChat
    DialogType          NpcKilledByNormalMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1200
    ChanceEachChat      1
    ChatText            ChatNpcKilled1
    ChatText            ChatNpcKilled2
}

ChatTownSaved
{
    Type                NpcChat
    DialogType          TownSaved
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       1
    DynamicTimeLimit    1800
    ChanceEachChat      1
    ChatText            ChatTownSaved1
    ChatText            ChatTownSaved2
}

ChatPlanetDestroyed
{
    Type                NpcChat
    DialogType          PlanetDestroyedByNormalMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1200
    ChanceEachChat      1
    ChatText            ChatPlanetDestroyed1
    ChatText            ChatPlanetDestroyed2
}

// Lines used as written: the event's own arguments fill them when they are
// told as gossip (##1##, ##2##... in the event's order), not the player,
// speaker and town of the lines above.
ChatNpcKilledByUnique
{
    Type                NpcChat
    DialogType          NpcKilledByUniqueMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.8
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatNpcKilledByUnique1
    ChatText            ChatNpcKilledByUnique2
}

ChatOtherNpcKilledByUnique
{
    Type                NpcChat
    DialogType          OtherNpcKilledByUniqueMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatOtherNpcKilledByUnique1
    ChatText            ChatOtherNpcKilledByUnique2
}

ChatOtherNpcKilled
{
    Type                NpcChat
    DialogType          OtherNpcKilledByNormalMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.4
    DynamicTimeLimit    900
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatOtherNpcKilled1
    ChatText            ChatOtherNpcKilled2
}

ChatMonstersDestroyedCovenant
{
    Type                NpcChat
    DialogType          MonstersDestroyedCovenant
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatMonstersDestroyedCovenant1
    ChatText            ChatMonstersDestroyedCovenant2
}

ChatPlayerDestroyedCovenant
{
    Type                NpcChat
    DialogType          PlayerDestroyedCovenant
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatPlayerDestroyedCovenant1
    ChatText            ChatPlayerDestroyedCovenant2
}

ChatCovenantDestroyedCovenant
{
    Type                NpcChat
    DialogType          CovenantDestroyedCovenant
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatCovenantDestroyedCovenant1
    ChatText            ChatCovenantDestroyedCovenant2
}

ChatCovenantDefendedPlayerRaid
{
    Type                NpcChat
    DialogType          CovenantDefendedPlayerRaid
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    900
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatCovenantDefendedPlayerRaid1
}

ChatPlayerDefendedRaid
{
    Type                NpcChat
    DialogType          PlayerDefendedRaid
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.7
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatPlayerDefendedRaid1
}

ChatCovenantDefendedRaid
{
    Type                NpcChat
    DialogType          CovenantDefendedRaid
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.4
    DynamicTimeLimit    900
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatCovenantDefendedRaid1
}

// Quest targets and protected NPCs: what the town says when they die.

ChatBossKilled
{
    Type                NpcChat
    DialogType          BossKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.8
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatBossKilled1
    ChatText            ChatBossKilled2
}

ChatUniqueMonster
{
    Type                NpcChat
    DialogType          UniqueMonster
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatUniqueMonster1
}

ChatAssassinKilled
{
    Type                NpcChat
    DialogType          AssassinKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatAssassinKilled1
}

ChatRenegadeKilled
{
    Type                NpcChat
    DialogType          RenegadeKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatRenegadeKilled1
}

ChatTownAttackRepelled
{
    Type                NpcChat
    DialogType          TownAttackRepelled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.8
    DynamicTimeLimit    1800
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatTownAttackRepelled1
    ChatText            ChatTownAttackRepelled2
}

ChatThiefKilled
{
    Type                NpcChat
    DialogType          ThiefKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.5
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatThiefKilled1
}

ChatScoutKilled
{
    Type                NpcChat
    DialogType          ScoutKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.4
    DynamicTimeLimit    900
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatScoutKilled1
}

ChatHunterKilled
{
    Type                NpcChat
    DialogType          HunterKilled
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatHunterKilled1
}

ChatRescueNpcDied
{
    Type                NpcChat
    DialogType          RescueNpcDied
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatRescueNpcDied1
}

ChatEscortNpcDied
{
    Type                NpcChat
    DialogType          EscortNpcDied
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.6
    DynamicTimeLimit    1200
    ChanceEachChat      1
    Dynamic             1
    ChatText            ChatEscortNpcDied1
}

ChatRescuedMe
{
    Type                NpcChat
    DialogType          RescuedMe
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatRescuedMe1
    ChatText            ChatRescuedMe2
}

ChatRescuedNpc
{
    Type                NpcChat
    DialogType          RescuedNpc
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    ChanceEachChat      1
    ChatText            ChatRescuedNpc1
    ChatText            ChatRescuedNpc2
}

ChatCuredMePoison
{
    Type                NpcChat
    DialogType          CuredMePoison
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.3
    DynamicTimeLimit    600
    ChanceEachChat      1
    ChatText            ChatCuredMePoison1
    ChatText            ChatCuredMePoison2
}

ChatCuredMePetrify
{
    Type                NpcChat
    DialogType          CuredMePetrify
    MinLevel            1
    MaxLevel            50
    MinReputationLevel  0
    MaxReputationLevel  10
    DynamicChance       0.3
    DynamicTimeLimit    600
    ChanceEachChat      1
    ChatText            ChatCuredMePetrify1
    ChatText            ChatCuredMePetrify2
}
