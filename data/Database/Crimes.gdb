// Definitions of crimes town NPCs can commit.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Reputation and happiness changes apply when the criminal is caught; the
// fine is FineMult average money drops of the criminal's level.

CrimeTheft
{
    Type                    Crime
    Text                    "$$CrimeTheft$$"
    VictimReputationChange  -30
    TownReputationChange    -10
    CaughtHappinessChange   -15
    FineMult                2
}

CrimePickpocketing
{
    Type                    Crime
    Text                    "$$CrimePickpocketing$$"
    VictimReputationChange  -15
    TownReputationChange    -5
    CaughtHappinessChange   -10
    FineMult                1
}

CrimeFraud
{
    Type                    Crime
    Text                    "$$CrimeFraud$$"
    VictimReputationChange  -25
    TownReputationChange    -15
    CaughtHappinessChange   -10
    FineMult                3
}

CrimeBrawling
{
    Type                    Crime
    Text                    "$$CrimeBrawling$$"
    VictimReputationChange  -20
    TownReputationChange    -5
    CaughtHappinessChange   -5
    FineMult                0.5
}
