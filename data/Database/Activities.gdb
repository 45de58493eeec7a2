// Definitions of what town NPCs do with their days.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// An NPC may pick an activity while its happiness (0-100) and its money (as
// multiples of the average money drop of its level) lie within the ranges.
// UseWeight is the activity's weight among those allowed; personalities and
// world modifiers scale it. PickTarget* and PickThirdParty* weigh who is
// chosen; a crime named by Crime is committed when the activity succeeds.

ActivitySocialize
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    100
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       6
    HappinessChange                 2
    TargetHappinessChange           2
    ChanceToContinue                0.3
    ContinueTime                    10
    RandomTargetNpc                 1
    WalkToTarget                    1
    ReputationChangeTarget          2
    PickTargetMultGoodReputation    0.5
    PickTargetMultCloseDistance     1
    PrintText                       "$$ActivitySocialize$$"
}

ActivityCourtship
{
    Type                            Activity
    MinHappiness                    30
    MaxHappiness                    100
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    RequiresNoHappyMarriage         1
    UseWeight                       2
    HappinessChange                 4
    TargetHappinessChange           3
    ChanceToContinue                0.5
    ContinueTime                    12
    RandomTargetNpc                 1
    WalkToTarget                    1
    PickTargetOppositeGender        1
    PickTargetMultGoodReputation    1
    ReputationChangeTargetSuitor    6
    ReputationChangeTargetSpouse    -8
    PrintText                       "$$ActivityCourtship$$"
}

ActivityMarriage
{
    Type                            Activity
    MinHappiness                    40
    MaxHappiness                    100
    MinMoneyMult                    1
    MaxMoneyMult                    100000
    UseWeight                       1
    Marriage                        1
    WalkToTarget                    1
    HappinessChange                 25
    TargetHappinessChange           25
    ReputationChangeTarget          20
    MoneyChangeMinMult              -0.3
    MoneyChangeMaxMult              -0.1
    PrintText                       "$$ActivityMarriage$$"
}

ActivityDivorce
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    25
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       0.5
    Divorce                         1
    HappinessChange                 10
    TargetHappinessChange           -20
    ReputationChangeTargetSpouse    -30
    MoneyChangeMinMult              -0.5
    MoneyChangeMaxMult              -0.2
    PrintText                       "$$ActivityDivorce$$"
}

ActivityGamble
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    100
    MinMoneyMult                    2
    MaxMoneyMult                    100000
    UseWeight                       2
    Gamble                          1
    WalkToTarget                    1
    ChanceToContinue                0.4
    ContinueTime                    8
    GambleWinHappinessChange        10
    GambleLoseHappinessChange       -8
    GambleWinMoneyChangeMult        0.5
    GambleLoseMoneyChangeMult       -0.4
    MoneyChangeMinMult              0.1
    MoneyChangeMaxMult              0.5
    ReputationChangeGambleLose      -3
    PrintText                       "$$ActivityGamble$$"
}

ActivityShopping
{
    Type                            Activity
    MinHappiness                    20
    MaxHappiness                    100
    MinMoneyMult                    3
    MaxMoneyMult                    100000
    UseWeight                       3
    NeedNpcType                     VendorBasic
    WalkToTarget                    1
    HappinessChange                 4
    MoneyChangeMinMult              -0.3
    MoneyChangeMaxMult              -0.1
    PrintText                       "$$ActivityShopping$$"
}

ActivityGift
{
    Type                            Activity
    MinHappiness                    50
    MaxHappiness                    100
    MinMoneyMult                    4
    MaxMoneyMult                    100000
    UseWeight                       1
    WalkToTarget                    1
    HappinessChange                 3
    TargetHappinessChange           8
    ReputationChangeTarget          10
    MoneyChangeMinMult              -0.2
    MoneyChangeMaxMult              -0.05
    PickTargetMultGoodReputation    1.5
    PickTargetMultCloseDistance     0.5
    PrintText                       "$$ActivityGift$$"
}

ActivitySpreadRumor
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    60
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       2
    WalkToTarget                    1
    HappinessChange                 2
    RandomTargetNpc                 1
    PickThirdPartyMultBadReputation 1
    ReputationChangeThirdPartyForTarget -6
    ReputationChangeThirdParty      -2
    ReputationChangeTargetForThirdParty -4
    PrintText                       "$$ActivitySpreadRumor$$"
}

ActivitySteal
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    40
    MinMoneyMult                    0
    MaxMoneyMult                    3
    UseWeight                       1
    Steal                           1
    WalkToTarget                    1
    StealSuccessChance              0.6
    StealNormalMult                 0.25
    StealMinMult                    0.05
    HappinessChange                 5
    TargetHappinessChange           -10
    PickTargetMultMoreMoney         1
    PickTargetMultCloseDistance     0.5
    Crime                           CrimeTheft
    PrintText                       "$$ActivitySteal$$"
}

ActivityPickpocket
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    60
    MinMoneyMult                    0
    MaxMoneyMult                    5
    UseWeight                       1
    Steal                           1
    WalkToTarget                    1
    StealSuccessChance              0.75
    StealNormalMult                 0.1
    StealMinMult                    0.02
    HappinessChange                 3
    TargetHappinessChange           -5
    RandomTargetNpc                 1
    Crime                           CrimePickpocketing
    PrintText                       "$$ActivityPickpocket$$"
}

ActivitySwindle
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    70
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       0.5
    WalkToTarget                    1
    HappinessChange                 4
    TargetHappinessChange           -8
    MoneyChangeMinMult              0.1
    MoneyChangeMaxMult              0.3
    PickTargetMultMoreMoney         0.5
    PickTargetMultGoodReputation    0.5
    Crime                           CrimeFraud
    PrintText                       "$$ActivitySwindle$$"
}

ActivityBrawl
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    30
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       1
    WalkToTarget                    1
    HappinessChange                 6
    TargetHappinessChange           -12
    ReputationChangeTarget          -15
    PickTargetMultBadReputation     2
    PickTargetMultCloseDistance     1
    Crime                           CrimeBrawling
    PrintText                       "$$ActivityBrawl$$"
}

ActivityLeaveTown
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    5
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       0.2
    LeaveTown                       1
    PrintText                       "$$ActivityLeaveTown$$"
}

// A worried NPC gives out a job when it is low on spirits.
ActivityAskForHelp
{
    Type                            Activity
    MinHappiness                    0
    MaxHappiness                    35
    MinMoneyMult                    0
    MaxMoneyMult                    100000
    UseWeight                       1
    HappinessChange                 3
    QuestName                       QuestStarving
    PrintText                       "$$ActivityAskForHelp$$"
}
