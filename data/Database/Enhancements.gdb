// Enhancements of recruits: a crew member hired by a covenant ("Basic") or
// a hero carried over from an earlier world ("Hero") is given the one whose
// name ends in its class title. A hero's enhancement is worth about twice
// a hired hand's. They are never rolled for spawned monsters (no
// SpawnChance).

EnhancementRecruitHeroBase
{
    Base            EnhancementDefaults
    BaseOnly        1
    Public          1
    Forever         1
    StatMultMaxHealth 0.2
    StatMultMaxDamage 0.15
}

EnhancementRecruitBasicBase
{
    Base            EnhancementDefaults
    BaseOnly        1
    Public          1
    Forever         1
    StatMultMaxHealth 0.1
    StatMultMaxDamage 0.05
}

// A recruit waiting in town for a covenant to hire it.
EnhancementRecruitBasic
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicName
}

// Veterans: a captain's crew.
EnhancementRecruitHeroClassPlayerName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassPlayerNameName
    StatChangeAttack 8
    StatChangeDefense 8
}

// Veterans: fighter pilots.
EnhancementRecruitHeroClassFighterPilotName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassFighterPilotNameName
    StatChangeAttack 16
    StatChangeDexterity 4
}

// Veterans: engineers.
EnhancementRecruitHeroClassEngineerName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassEngineerNameName
    StatChangeArmor 20
    StatChangeHealthRegen 100
}

// Veterans: envoys.
EnhancementRecruitHeroClassEnvoyName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassEnvoyNameName
    StatChangeCaptain 4
    StatChangeDefense 12
}

// Veterans: hired raiders.
EnhancementRecruitHeroClassMonsterName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassMonsterNameName
    StatChangeAttack 12
    StatChangeDefense 4
}

// Veterans: townsfolk.
EnhancementRecruitHeroClassNpcName
{
    Base            EnhancementRecruitHeroBase
    Name            EnhancementRecruitHeroClassNpcNameName
    StatChangeDefense 8
    StatChangeMaxHealth 20
}

// Hired: a captain's crew.
EnhancementRecruitBasicClassPlayerName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassPlayerNameName
    StatChangeAttack 4
    StatChangeDefense 4
}

// Hired: fighter pilots.
EnhancementRecruitBasicClassFighterPilotName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassFighterPilotNameName
    StatChangeAttack 8
    StatChangeDexterity 2
}

// Hired: engineers.
EnhancementRecruitBasicClassEngineerName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassEngineerNameName
    StatChangeArmor 10
    StatChangeHealthRegen 50
}

// Hired: envoys.
EnhancementRecruitBasicClassEnvoyName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassEnvoyNameName
    StatChangeCaptain 2
    StatChangeDefense 6
}

// Hired: hired raiders.
EnhancementRecruitBasicClassMonsterName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassMonsterNameName
    StatChangeAttack 6
    StatChangeDefense 2
}

// Hired: townsfolk.
EnhancementRecruitBasicClassNpcName
{
    Base            EnhancementRecruitBasicBase
    Name            EnhancementRecruitBasicClassNpcNameName
    StatChangeDefense 4
    StatChangeMaxHealth 10
}
