// The kinds of quest the game can offer, one entry of each quest type and the
// entries the world starts by name.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Every quest is based on BaseQuest. BaseQuest is a real quest entry: the
// quest record sent as the baseline of quest snapshots is a quest of it, so
// it has no type of its own and no chance to be drawn.
// Counts: a fixed Count, else MinCount..MaxCount, else the target's spawn
// chance times MinCountMult..MaxCountMult. Rewards are per monster (or per
// item) and scale with the quest level's average money drop; times are game
// seconds. No quest here sets a solved bit (-1).

BaseQuest
{
    Type                            Quest
    QuestType                       None
    QuestSolvedBit                  -1
    QuestSolvedBitExact             -1
    DungeonCountMult                1
    MinCountMult                    2
    MaxCountMult                    4
    XpMinRewardPerMonster           20
    XpMaxRewardPerMonster           30
    MoneyRewardMinMultiplier        0.5
    MoneyRewardMaxMultiplier        1
    MinLevelChange                  0
    MaxLevelChange                  1
    MaxLevelsAway                   3
    ReputationChangeSuccess         5
    ReputationChangeFail            -5
    ScoreBase                       10
    ScorePerCount                   1
    Announce                        1
    CanRemoveFromAge                1
    UseWorldSizeTimeMult            1
    // A quest tied to a planet or NPC elsewhere re-rolls its seed until its
    // level is that one's; without tries it could never leave its own.
    MaxSyncTries                    100
}

// ---- Hunting ----

// A known threat holds a level: its boss must fall.
QuestBoss
{
    Base                            BaseQuest
    QuestType                       Boss
    TitleText                       QuestBossTitle
    Text                            QuestBossText
    ThanksText                      QuestBossThanks
    NeedsMonsterType                1
    HasUniqueMonster                1
    HasWorldLevel                   1
    LevelBonus                      1
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        3
    ScoreBase                       40
    RandomQuestChance               1
}

// Thin out a pack of one kind of monster.
QuestKillMonsters
{
    Base                            BaseQuest
    QuestType                       KillMonsters
    TitleText                       QuestKillMonstersTitle
    Text                            QuestKillMonstersText
    ThanksText                      QuestKillMonstersThanks
    NeedsMonsterType                1
    HasWorldLevel                   1
    MinCountMult                    3
    MaxCountMult                    6
    DungeonCountMult                1.5
    ReturnForReward                 1
    ReturnNpcType                   Warmaster
    RandomQuestChance               3
    // Hunts of one kind may run side by side.
    DuplicatesAllowed               1
}

// A unique monster was seen; hunt it before it moves on.
QuestUniqueMonsterSpotted
{
    Base                            BaseQuest
    QuestType                       UniqueMonsterSpotted
    TitleText                       QuestUniqueMonsterSpottedTitle
    Text                            QuestUniqueMonsterSpottedText
    AnnounceText                    QuestUniqueMonsterSpottedAnnounce
    NeedsMonsterType                1
    HasUniqueMonster                1
    HasWorldLevel                   1
    MinTime                         1800
    MaxTime                         2700
    ShowTime                        1
    RandomEventChance               0.5
    // One quest per unique monster: the world never makes two for one kind.
    DuplicatesAllowed               1
}

// Something is falling toward a level; reach it before it lands.
QuestIncomingObject
{
    Base                            BaseQuest
    QuestType                       IncomingObject
    TitleText                       QuestIncomingObjectTitle
    Text                            QuestIncomingObjectText
    AnnounceText                    QuestIncomingObjectAnnounce
    NeedRandomNpcName               1
    HasWorldLevel                   1
    AboveGroundOnly                 1
    MinTime                         600
    MaxTime                         900
    ShowTime                        1
    CenterAnnouncement              1
    RandomEventChance               0.5
}

// A paid killer hides among the monsters of a level.
QuestAssassin
{
    Base                            BaseQuest
    QuestType                       Assassin
    TitleText                       QuestAssassinTitle
    Text                            QuestAssassinText
    NeedsMonsterType                1
    HasUniqueMonster                1
    HasWorldLevel                   1
    ReturnForReward                 1
    ReturnNpcType                   Warmaster
    RandomQuestChance               0.5
}

// Monsters of one kind carry parts someone wants.
QuestMonsterQuestItem
{
    Base                            BaseQuest
    QuestType                       MonsterQuestItem
    TitleText                       QuestMonsterQuestItemTitle
    Text                            QuestMonsterQuestItemText
    ThanksText                      QuestMonsterQuestItemThanks
    NeedsMonsterType                1
    HasWorldLevel                   1
    MinCountMult                    1
    MaxCountMult                    2
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    ReturnForReward                 1
    ReturnToSpecificNpc             1
    RandomQuestChance               2
}

// Items lie scattered over a level; bring them back.
QuestLevelQuestItem
{
    Base                            BaseQuest
    QuestType                       LevelQuestItem
    TitleText                       QuestLevelQuestItemTitle
    Text                            QuestLevelQuestItemText
    ThanksText                      QuestLevelQuestItemThanks
    HasWorldLevel                   1
    MinCount                        3
    MaxCount                        6
    XpMinRewardPerMonster           25
    XpMaxRewardPerMonster           40
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    ReturnForReward                 1
    ReturnToSpecificNpc             1
    RandomQuestChance               1.5
}

// A band of named monsters, each to be found once.
QuestKillMonsterGroup
{
    Base                            BaseQuest
    QuestType                       KillMonsterGroup
    TitleText                       QuestKillMonsterGroupTitle
    Text                            QuestKillMonsterGroupText
    NeedsMonsterType                1
    HasWorldLevel                   1
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    ReturnForReward                 1
    ReturnNpcType                   Warmaster
    RandomQuestChance               1
}

// Two monster leaders meet; stop them both.
QuestMeeting
{
    Base                            BaseQuest
    QuestType                       Meeting
    TitleText                       QuestMeetingTitle
    Text                            QuestMeetingText
    NeedsMonsterType                1
    HasWorldLevel                   1
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    MinTime                         1800
    MaxTime                         2700
    ShowTime                        1
    RandomQuestChance               0.3
}

// A monster asks the players for a hunt of its own.
QuestMonsterQuest
{
    Base                            BaseQuest
    QuestType                       MonsterQuest
    TitleText                       QuestMonsterQuestTitle
    Text                            QuestMonsterQuestText
    HasWorldLevel                   1
    MinCountMult                    2
    MaxCountMult                    4
}

// Clear a whole level of what lives there.
QuestClearLevel
{
    Base                            BaseQuest
    QuestType                       ClearLevel
    TitleText                       QuestClearLevelTitle
    Text                            QuestClearLevelText
    HasWorldLevel                   1
    MinCount                        15
    MaxCount                        30
    XpMinRewardPerMonster           15
    XpMaxRewardPerMonster           25
    RandomQuestChance               1
}

// Chart a level nobody has been to.
QuestScoutLocation
{
    Base                            BaseQuest
    QuestType                       ScoutLocation
    TitleText                       QuestScoutLocationTitle
    Text                            QuestScoutLocationText
    HasWorldLevel                   1
    RequiresUnexploredLevel         1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    MoneyRewardMinMultiplier        1
    MoneyRewardMaxMultiplier        2
    RandomQuestChance               1
}

// ---- The beginning ----

// A new captain's first work, handed out and taken back by the station's
// tutor: a short cull, then a first chart. The world names the first in
// "BeginningQuest"; each is never drawn at random.
QuestTutorialCull
{
    Base                            QuestKillMonsters
    TitleText                       QuestTutorialCullTitle
    Text                            QuestTutorialCullText
    ThanksText                      QuestTutorialCullThanks
    ReturnNpcType                   Tutor
    MinCount                        3
    MaxCount                        3
    MaxLevelChange                  0
    MaxLevelsAway                   1
    RandomQuestChance               0
    DuplicatesAllowed               0
    NextQuest                       QuestTutorialScout
}

QuestTutorialScout
{
    Base                            QuestScoutLocation
    TitleText                       QuestTutorialScoutTitle
    Text                            QuestTutorialScoutText
    ThanksText                      QuestTutorialScoutThanks
    ReturnNpcType                   Tutor
    ReturnForReward                 1
    MaxLevelsAway                   2
    RandomQuestChance               0
    TutorialEnd                     1
}

// Find out where a monster kind gathers and report back.
QuestMonsterScout
{
    Base                            BaseQuest
    QuestType                       MonsterScout
    TitleText                       QuestMonsterScoutTitle
    Text                            QuestMonsterScoutText
    NeedsMonsterType                1
    HasWorldLevel                   1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    RandomQuestChance               0.5
}

// A bounty on one kind of monster, wherever it turns up.
QuestMonsterHunter
{
    Base                            BaseQuest
    QuestType                       MonsterHunter
    TitleText                       QuestMonsterHunterTitle
    Text                            QuestMonsterHunterText
    NeedsMonsterType                1
    HasWorldLevel                   1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    RandomQuestChance               0.5
    // The hunter stakes half the bounty on coming back alive and is handed
    // a beam weapon for a free light hull location.
    BetNoDeath                      1
    RequiresEmptySlotType           Light
    DefaultItem                     BaseWeaponBeam
    MinLevel                        3
}

// Monsters breed in a level; cull them before they spread.
QuestInfestation
{
    Base                            BaseQuest
    QuestType                       Infestation
    TitleText                       QuestInfestationTitle
    Text                            QuestInfestationText
    NeedsMonsterType                1
    HasWorldLevel                   1
    MinCountMult                    4
    MaxCountMult                    8
    SpreadChance                    0.1
    RandomEventChance               0.5
}

// A chart to a hidden cache.
QuestTreasureMap
{
    Base                            BaseQuest
    QuestType                       TreasureMap
    TitleText                       QuestTreasureMapTitle
    Text                            QuestTreasureMapText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           100
    XpMaxRewardPerMonster           150
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        5
    ChestReward                     ChestRewardMedium
    RandomQuestChance               0.5
}

// A lever somewhere in a level opens what was shut.
QuestTrigger
{
    Base                            BaseQuest
    QuestType                       Trigger
    TitleText                       QuestTriggerTitle
    Text                            QuestTriggerText
    HasWorldLevel                   1
    Count                           1
    TriggerObject                   TriggerAmbushLever
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           50
    XpMaxRewardPerMonster           80
    RandomQuestChance               0.3
}

// ---- People ----

// Crew have taken a name on the roster; pick them up.
QuestRecruit
{
    Base                            BaseQuest
    QuestType                       Recruit
    TitleText                       QuestRecruitTitle
    Text                            QuestRecruitText
    Count                           1
    MinLevelChange                  -2
    MaxLevelChange                  1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           0
    XpMaxRewardPerMonster           0
    MoneyRewardMinMultiplier        0
    MoneyRewardMaxMultiplier        0
}

// New crew ordered from a covenant's station: they wait a while only. A
// planet of the covenant gives the quest; several orders may be open.
QuestRecruitMeravinTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceMeravin
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

QuestRecruitHraskeldTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceHraskeld
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

QuestRecruitOphiranTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceOphiran
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

QuestRecruitAlthemeTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceAltheme
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

QuestRecruitBrundakTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceBrundak
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

QuestRecruitSkarrithTimed
{
    Base                            QuestRecruit
    SpecificCovenant                RaceSkarrith
    PickRandomCovenantPlanet        1
    DuplicatesAllowed               1
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
}

// Someone is stranded and waits for a ship.
QuestRescueNpc
{
    Base                            BaseQuest
    QuestType                       RescueNpc
    TitleText                       QuestRescueNpcTitle
    Text                            QuestRescueNpcText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    MoneyRewardMinMultiplier        1
    MoneyRewardMaxMultiplier        2
    MinTime                         1200
    MaxTime                         1800
    ShowTime                        1
    RandomQuestChance               1
}

// The crew of a wrecked freighter, by what failed on board.
QuestRescueDisabled
{
    Base                            QuestRescueNpc
    TitleText                       QuestRescueDisabledTitle
    Text                            QuestRescueDisabledText
    RandomQuestChance               0
}

QuestRescueContainment
{
    Base                            QuestRescueNpc
    TitleText                       QuestRescueContainmentTitle
    Text                            QuestRescueContainmentText
    MinTime                         600
    MaxTime                         900
    RandomQuestChance               0
}

QuestRescueEngine
{
    Base                            QuestRescueNpc
    TitleText                       QuestRescueEngineTitle
    Text                            QuestRescueEngineText
    RandomQuestChance               0
}

QuestRescueLifeSupport
{
    Base                            QuestRescueNpc
    TitleText                       QuestRescueLifeSupportTitle
    Text                            QuestRescueLifeSupportText
    MinTime                         900
    MaxTime                         1200
    RandomQuestChance               0
}

QuestRescuePowerPlant
{
    Base                            QuestRescueNpc
    TitleText                       QuestRescuePowerPlantTitle
    Text                            QuestRescuePowerPlantText
    RandomQuestChance               0
}

// See a passenger safely from one level to the next.
QuestEscort
{
    Base                            BaseQuest
    QuestType                       Escort
    TitleText                       QuestEscortTitle
    Text                            QuestEscortText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           80
    XpMaxRewardPerMonster           120
    MoneyRewardMinMultiplier        1.5
    MoneyRewardMaxMultiplier        2.5
    MinTime                         1800
    MaxTime                         2700
    ShowTime                        1
    RandomQuestChance               1
}

// A town citizen is held for ransom.
QuestKidnapping
{
    Base                            BaseQuest
    QuestType                       Kidnapping
    TitleText                       QuestKidnappingTitle
    Text                            QuestKidnappingText
    NeedsMonsterType                1
    HasWorldLevel                   1
    CostMinMultiplier               5
    CostMaxMultiplier               10
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    // The kidnapper asks for the ransom and holds still until answered;
    // refused, it turns on the hostage.
    GoalMonsterQuestion             1
    HateMult                        2
    QuestionFormat                  QuestKidnappingQuestion
    AnswerFormat                    QuestKidnappingAnswerPay
    AnswerFormat                    QuestKidnappingAnswerRefuse
    MalePronoun                     QuestMalePronounKidnapping
    FemalePronoun                   QuestFemalePronounKidnapping
    MinTime                         1800
    MaxTime                         2700
    ShowTime                        1
    RandomEventChance               0.3
}

// A captain has turned on the town.
QuestRenegade
{
    Base                            BaseQuest
    QuestType                       Renegade
    TitleText                       QuestRenegadeTitle
    Text                            QuestRenegadeText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
}

// The renegade strikes back.
QuestRenegadeAttack
{
    Base                            BaseQuest
    QuestType                       RenegadeAttack
    TitleText                       QuestRenegadeAttackTitle
    Text                            QuestRenegadeAttackText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    RandomEventChance               0.3
}

// The dead want the monster that killed them.
QuestGhostRevenge
{
    Base                            BaseQuest
    QuestType                       GhostRevenge
    TitleText                       QuestGhostRevengeTitle
    Text                            QuestGhostRevengeText
    NeedsMonsterType                1
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    RandomEventChance               0.3
}

// Someone wants a monster dead for what it took from them; the reason is
// one of the list.
QuestRevenge
{
    Base                            BaseQuest
    QuestType                       Revenge
    TitleText                       QuestRevengeTitle
    Text                            QuestRevengeText
    TextList                        QuestRevengeReasonFamily
    TextList                        QuestRevengeReasonShip
    TextList                        QuestRevengeReasonHome
    NeedsMonsterType                1
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    ReturnForReward                 1
    ReturnToSpecificNpc             1
    RandomQuestChance               0.5
}

// A debtor owes a citizen and will not pay.
QuestDebt
{
    Base                            BaseQuest
    QuestType                       Debt
    TitleText                       QuestDebtTitle
    Text                            QuestDebtText
    InTown                          1
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    MalePronoun                     QuestDebtPronounMale
    FemalePronoun                   QuestDebtPronounFemale
    RandomEventChance               0.2
}

// Proof of a crime, to be brought to the town.
QuestEvidence
{
    Base                            BaseQuest
    QuestType                       Evidence
    TitleText                       QuestEvidenceTitle
    Text                            QuestEvidenceText
    InTown                          1
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    // The chest that holds the proof.
    DefaultItem                     ChestEvidence
    // One open case of evidence at a time for each informant.
    DuplicateQuest                  QuestEvidence
    DuplicateQuest                  QuestEvidenceTheft
}

// A theft was seen: whoever brings the proof is thanked.
QuestEvidenceTheft
{
    Base                            QuestEvidence
    TitleText                       QuestEvidenceTheftTitle
    Text                            QuestEvidenceTheftText
    Crime                           CrimeTheft
    MinTime                         1200
    MaxTime                         1800
    ShowTime                        1
}

// A thief works the town at night.
QuestThief
{
    Base                            BaseQuest
    QuestType                       Thief
    TitleText                       QuestThiefTitle
    Text                            QuestThiefText
    InTown                          1
    HasWorldLevel                   1
    ShowThiefChance                 0.5
    StealItemChance                 0.3
    ThiefLeaveChance                0.1
    MinItemsStolen                  1
    MaxItemsStolen                  3
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    RandomEventChance               0.5
}

// ---- Town troubles ----

// A citizen took poison; the cure is cut from monsters.
QuestDeadlyPoison
{
    Base                            BaseQuest
    QuestType                       DeadlyPoison
    TitleText                       QuestDeadlyPoisonTitle
    Text                            QuestDeadlyPoisonText
    NeedsMonsterType                1
    HasWorldLevel                   1
    Count                           3
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    MinTime                         1200
    MaxTime                         1800
    ShowTime                        1
    RandomEventChance               0.5
}

// A citizen was turned to stone; the cure is cut from monsters.
QuestPetrify
{
    Base                            BaseQuest
    QuestType                       Petrify
    TitleText                       QuestPetrifyTitle
    Text                            QuestPetrifyText
    NeedsMonsterType                1
    HasWorldLevel                   1
    Count                           3
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    RandomEventChance               0.3
}

// A citizen is ill; the medicine is cut from monsters.
QuestIllness
{
    Base                            BaseQuest
    QuestType                       Illness
    TitleText                       QuestIllnessTitle
    Text                            QuestIllnessText
    NeedsMonsterType                1
    HasWorldLevel                   1
    Count                           3
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    MinTime                         1800
    MaxTime                         2700
    ShowTime                        1
    RandomEventChance               0.3
}

// A plague spreads from a level; the cure is cut from its carriers.
QuestPlague
{
    Base                            BaseQuest
    QuestType                       Plague
    TitleText                       QuestPlagueTitle
    Text                            QuestPlagueText
    NeedsMonsterType                1
    HasWorldLevel                   1
    MinCountMult                    1
    MaxCountMult                    2
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    SpreadChance                    0.05
    RandomEventChance               0.3
}

// The town's supplies were spoiled; find clean ones. What was spoiled is
// one of the list.
QuestPoisonedSupply
{
    Base                            BaseQuest
    QuestType                       PoisonedSupply
    TitleText                       QuestPoisonedSupplyTitle
    Text                            QuestPoisonedSupplyText
    TextList                        QuestPoisonedSupplyWater
    TextList                        QuestPoisonedSupplyFood
    TextList                        QuestPoisonedSupplyAir
    HasWorldLevel                   1
    MinCount                        2
    MaxCount                        4
    XpMinRewardPerMonster           30
    XpMaxRewardPerMonster           45
    MinTime                         1200
    MaxTime                         1800
    ShowTime                        1
    RandomEventChance               0.5
}

// Monsters storm the town in waves.
QuestTownAttack
{
    Base                            BaseQuest
    QuestType                       TownAttack
    TitleText                       QuestTownAttackTitle
    Text                            QuestTownAttackText
    NeedsMonsterType                1
    InTown                          1
    HasWorldLevel                   1
    NumWaves                        3
    TimeBetweenWaves                60
    TimeBetweenWavesMin             30
    XpMinRewardPerMonster           100
    XpMaxRewardPerMonster           150
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        3
    RandomEventChance               0.3
    MinLevel                        4
}

// A level is held under siege until enough attackers fall.
QuestSiege
{
    Base                            BaseQuest
    QuestType                       Siege
    TitleText                       QuestSiegeTitle
    Text                            QuestSiegeText
    HasWorldLevel                   1
    MonsterType                     MonsterPirateMarauder
    MinCount                        20
    MaxCount                        40
    NumWaves                        5
    TimeBetweenWaves                90
    XpMinRewardPerMonster           10
    XpMaxRewardPerMonster           15
    RandomEventChance               0.2
    GetMinLevelFrom                 QuestTownAttack
    MinLevel                        6
}

// The dead rise in a level.
QuestUprising
{
    Base                            BaseQuest
    QuestType                       Uprising
    TitleText                       QuestUprisingTitle
    Text                            QuestUprisingText
    NeedsMonsterType                1
    HasWorldLevel                   1
    MinCountMult                    3
    MaxCountMult                    6
    MinTime                         1800
    MaxTime                         3600
    ShowTime                        1
    RandomEventChance               0.5
    // No ship leaves or reaches the risen system.
    BlocksGate                      1
    GetMinLevelFrom                 QuestTownAttack
}

// Raiders gather for war; the bounty is for the whole war, however many come.
QuestWarAgainstBarbarians
{
    Base                            BaseQuest
    QuestType                       WarAgainstBarbarians
    TitleText                       QuestWarAgainstBarbariansTitle
    Text                            QuestWarAgainstBarbariansText
    NeedsMonsterType                1
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    MinCountMult                    4
    MaxCountMult                    8
    XpMinRewardPerMonster           200
    XpMaxRewardPerMonster           300
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        8
    RandomEventChance               0.2
}

// ---- Trade and covert work ----

// Carry cargo to a covenant planet; a deposit is asked up front.
QuestDelivery
{
    Base                            BaseQuest
    QuestType                       Delivery
    TitleText                       QuestDeliveryTitle
    Text                            QuestDeliveryText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    CostMinMultiplier               1
    CostMaxMultiplier               2
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        3
    MinTime                         2400
    MaxTime                         3600
    ShowTime                        1
    FailIfItemBreaks                1
    RandomQuestChance               1
}

// Deliveries a player buys from a station to hurt a covenant: paid in full
// when ordered, so no deposit.
QuestDeliveryNuclearBombUpFrontBought
{
    Base                            QuestDelivery
    TitleText                       QuestDeliveryNuclearBombTitle
    Text                            QuestDeliveryNuclearBombText
    CostMinMultiplier               0
    CostMaxMultiplier               0
    RandomQuestChance               0
    // The station that sells it gives it.
    PickRandomCovenantPlanet        0
    NeedRandomNpcName               1
}

QuestDeliveryChemicalBombUpFrontBought
{
    Base                            QuestDelivery
    TitleText                       QuestDeliveryChemicalBombTitle
    Text                            QuestDeliveryChemicalBombText
    CostMinMultiplier               0
    CostMaxMultiplier               0
    RandomQuestChance               0
    // The station that sells it gives it.
    PickRandomCovenantPlanet        0
    NeedRandomNpcName               1
}

QuestDeliveryBiologicalBombUpFrontBought
{
    Base                            QuestDelivery
    TitleText                       QuestDeliveryBiologicalBombTitle
    Text                            QuestDeliveryBiologicalBombText
    CostMinMultiplier               0
    CostMaxMultiplier               0
    RandomQuestChance               0
    // The station that sells it gives it.
    PickRandomCovenantPlanet        0
    NeedRandomNpcName               1
}

QuestDeliveryWeaponsUpFrontBought
{
    Base                            QuestDelivery
    TitleText                       QuestDeliveryWeaponsTitle
    Text                            QuestDeliveryWeaponsText
    CostMinMultiplier               0
    CostMaxMultiplier               0
    RandomQuestChance               0
    // The station that sells it gives it.
    PickRandomCovenantPlanet        0
    NeedRandomNpcName               1
}

QuestDeliveryZombiesUpFrontBought
{
    Base                            QuestDelivery
    TitleText                       QuestDeliveryZombiesTitle
    Text                            QuestDeliveryZombiesText
    CostMinMultiplier               0
    CostMaxMultiplier               0
    RandomQuestChance               0
    // The station that sells it gives it.
    PickRandomCovenantPlanet        0
    NeedRandomNpcName               1
}

// Wreck a covenant planet's works.
QuestSabotage
{
    Base                            BaseQuest
    QuestType                       Sabotage
    TitleText                       QuestSabotageTitle
    Text                            QuestSabotageText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    CostMinMultiplier               1
    CostMaxMultiplier               2
    XpMinRewardPerMonster           80
    XpMaxRewardPerMonster           120
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        4
    MinTime                         2400
    MaxTime                         3600
    ShowTime                        1
    RandomQuestChance               0.5
}

// Turn a covenant planet's people against their rulers.
QuestPropaganda
{
    Base                            BaseQuest
    QuestType                       Propaganda
    TitleText                       QuestPropagandaTitle
    Text                            QuestPropagandaText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    CostMinMultiplier               1
    CostMaxMultiplier               2
    XpMinRewardPerMonster           80
    XpMaxRewardPerMonster           120
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        4
    MinTime                         2400
    MaxTime                         3600
    ShowTime                        1
    RandomQuestChance               0.5
}

// A planet lacks something; bring it from wherever it can be found.
QuestNeededItem
{
    Base                            BaseQuest
    QuestType                       NeededItem
    TitleText                       QuestNeededItemTitle
    Text                            QuestNeededItemText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    DefaultItem                     GoodMedicalSupplies
    DefaultItemChance               0.5
    XpMinRewardPerMonster           60
    XpMaxRewardPerMonster           90
    MoneyRewardMinMultiplier        2
    MoneyRewardMaxMultiplier        3
    ReturnForReward                 1
    ReturnToSpecificNpc             1
    RandomQuestChance               1
}

// Planet troubles that take help from anywhere, by what the planet needs.
QuestNeededItemUnrestUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemUnrestTitle
    DefaultItem                     GoodFineSpirits
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemRiotUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemRiotTitle
    DefaultItem                     GoodNonLethalWeaponsMild
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemRebellionUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemRebellionTitle
    DefaultItem                     GoodNonLethalWeaponsStrong
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemRadiationLeakUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemRadiationLeakTitle
    DefaultItem                     GoodMedicalSupplies
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemPowerGridFailureUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemPowerGridFailureTitle
    DefaultItem                     GoodMachineParts
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemPoisonedWaterSupplyUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemPoisonedWaterSupplyTitle
    DefaultItem                     GoodHerbicide
    MaxLevelsAway                   0
    RandomQuestChance               0
}

QuestNeededItemPoisonedFoodSupplyUnlimitedDistance
{
    Base                            QuestNeededItem
    TitleText                       QuestNeededItemPoisonedFoodSupplyTitle
    DefaultItem                     GoodFertilizer
    MaxLevelsAway                   0
    RandomQuestChance               0
}

// ---- Planets and covenants ----

// News of a planet, for whoever wants to hear it.
QuestPlanetKnowledge
{
    Base                            BaseQuest
    QuestType                       PlanetKnowledge
    TitleText                       QuestPlanetKnowledgeTitle
    Text                            QuestPlanetKnowledgeText
    HasWorldLevel                   1
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
}

// News of a technology, for whoever wants to hear it.
QuestTechnologyKnowledge
{
    Base                            BaseQuest
    QuestType                       TechnologyKnowledge
    TitleText                       QuestTechnologyKnowledgeTitle
    Text                            QuestTechnologyKnowledgeText
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
}

// Settle a free planet for a covenant.
QuestColonize
{
    Base                            BaseQuest
    QuestType                       Colonize
    TitleText                       QuestColonizeTitle
    Text                            QuestColonizeText
    HasWorldLevel                   1
    NeedRandomNpcName               1
    NeedRandomNpcGender             1
    XpMinRewardPerMonster           150
    XpMaxRewardPerMonster           200
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        5
    RandomQuestChance               0.3
}

// Destroy a covenant's planet.
QuestDestroyPlanet
{
    Base                            BaseQuest
    QuestType                       DestroyPlanet
    TitleText                       QuestDestroyPlanetTitle
    Text                            QuestDestroyPlanetText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    MoneyRewardMinMultiplier        1
    MoneyRewardMaxMultiplier        2
}

// Stand guard over a planet that has none until the danger passes.
QuestGuardPlanet
{
    Base                            BaseQuest
    QuestType                       GuardPlanet
    TitleText                       QuestGuardPlanetTitle
    Text                            QuestGuardPlanetText
    HasWorldLevel                   1
    PickRandomCovenantPlanet        1
    MinTime                         1200
    MaxTime                         1800
    ShowTime                        1
    CompleteOnTimeOut               1
}

// Kill members of a covenant.
QuestKillCovenantMember
{
    Base                            BaseQuest
    QuestType                       KillCovenantMember
    TitleText                       QuestKillCovenantMemberTitle
    Text                            QuestKillCovenantMemberText
    MinCount                        3
    MaxCount                        6
    XpMinRewardPerMonster           40
    XpMaxRewardPerMonster           60
    OnlyEnemies                     1
}

// The covenant leadership quests: no level, one goal, a large reward.
QuestDestroyCovenant
{
    Base                            BaseQuest
    QuestType                       DestroyCovenant
    TitleText                       QuestDestroyCovenantTitle
    Text                            QuestDestroyCovenantText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
    OnlyEnemies                     1
    PreventsWinDiplomatic           1
}

QuestProtectCovenant
{
    Base                            BaseQuest
    QuestType                       ProtectCovenant
    TitleText                       QuestProtectCovenantTitle
    Text                            QuestProtectCovenantText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
    PreventsWinMilitary             1
}

QuestAllyCovenant
{
    Base                            BaseQuest
    QuestType                       AllyCovenant
    TitleText                       QuestAllyCovenantTitle
    Text                            QuestAllyCovenantText
    Important                       1
    XpMinRewardPerMonster           200
    XpMaxRewardPerMonster           300
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        6
}

QuestStartWar
{
    Base                            BaseQuest
    QuestType                       StartWar
    TitleText                       QuestStartWarTitle
    Text                            QuestStartWarText
    Important                       1
    XpMinRewardPerMonster           200
    XpMaxRewardPerMonster           300
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        6
}

QuestStartAlliance
{
    Base                            BaseQuest
    QuestType                       StartAlliance
    TitleText                       QuestStartAllianceTitle
    Text                            QuestStartAllianceText
    Important                       1
    XpMinRewardPerMonster           200
    XpMaxRewardPerMonster           300
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        6
}

QuestStopWar
{
    Base                            BaseQuest
    QuestType                       StopWar
    TitleText                       QuestStopWarTitle
    Text                            QuestStopWarText
    Important                       1
    XpMinRewardPerMonster           200
    XpMaxRewardPerMonster           300
    MoneyRewardMinMultiplier        3
    MoneyRewardMaxMultiplier        6
}

// Keep the leading covenant from winning its way.
QuestPreventWinType
{
    Base                            BaseQuest
    QuestType                       PreventWinType
    TitleText                       QuestPreventWinTypeTitle
    Text                            QuestPreventWinTypeText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
    PreventsWinEconomic             1
    PreventsWinFear                 1
    PreventsWinLegend               1
}

QuestMostPowerfulCovenant
{
    Base                            BaseQuest
    QuestType                       MostPowerfulCovenant
    TitleText                       QuestMostPowerfulCovenantTitle
    Text                            QuestMostPowerfulCovenantText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
    CompleteOnGameWin               1
}

QuestNotMostPowerfulCovenant
{
    Base                            BaseQuest
    QuestType                       NotMostPowerfulCovenant
    TitleText                       QuestNotMostPowerfulCovenantTitle
    Text                            QuestNotMostPowerfulCovenantText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
}

// Wake every gate of the galaxy.
QuestActivateAllGates
{
    Base                            BaseQuest
    QuestType                       ActivateAllGates
    TitleText                       QuestActivateAllGatesTitle
    Text                            QuestActivateAllGatesText
    Important                       1
    XpMinRewardPerMonster           300
    XpMaxRewardPerMonster           500
    MoneyRewardMinMultiplier        5
    MoneyRewardMaxMultiplier        10
}

// Find any other people out there.
QuestLocateAnyRace
{
    Base                            BaseQuest
    QuestType                       LocateAnyRace
    TitleText                       QuestLocateAnyRaceTitle
    Text                            QuestLocateAnyRaceText
}

// Find any other inhabited system.
QuestLocateAnySystem
{
    Base                            BaseQuest
    QuestType                       LocateAnySystem
    TitleText                       QuestLocateAnySystemTitle
    Text                            QuestLocateAnySystemText
}

// ---- The town's missing staff ----

// While the town has no one in a post, the post stays open as a quest.
QuestNewNpcWarmasterWait
{
    Base                            BaseQuest
    QuestType                       NewNpc
    TitleText                       QuestNewNpcWarmasterTitle
    InTown                          1
    NeedNpcType                     Warmaster
    Hidden                          1
}

QuestNewNpcApothecaryWait
{
    Base                            BaseQuest
    QuestType                       NewNpc
    TitleText                       QuestNewNpcApothecaryTitle
    InTown                          1
    NeedNpcType                     Apothecary
    Hidden                          1
}

QuestNewNpcStewardWait
{
    Base                            BaseQuest
    QuestType                       NewNpc
    TitleText                       QuestNewNpcStewardTitle
    InTown                          1
    NeedNpcType                     Steward
    Hidden                          1
}
