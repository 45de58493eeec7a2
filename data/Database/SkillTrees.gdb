// Skill trees: each captain class has three (Classes.gdb, "SkillTree").
// A skill's place in its tree picks the statistic holding its level, so
// skills are only ever added at the end.

SkillTreeGunnery
{
    Type                             SkillTree
    Name                             SkillTreeGunneryName
    Desc                             SkillTreeGunneryDesc
    Skill                            SkillPilotGunBurst
    Skill                            SkillPilotPiercingShot
    Skill                            SkillPilotStrafingRun
    Skill                            SkillPilotMissileVolley
    Skill                            SkillPilotMarksman
    Skill                            SkillPilotOverchargeShot
    StartingSkills                   1
}

SkillTreeEvasion
{
    Type                             SkillTree
    Name                             SkillTreeEvasionName
    Desc                             SkillTreeEvasionDesc
    Skill                            SkillPilotEvasiveRoll
    Skill                            SkillPilotAfterburner
    Skill                            SkillPilotJink
    Skill                            SkillPilotCounterFire
    Skill                            SkillPilotCloak
    Skill                            SkillPilotJumpOut
    StartingSkills                   0
}

SkillTreeDogfighting
{
    Type                             SkillTree
    Name                             SkillTreeDogfightingName
    Desc                             SkillTreeDogfightingDesc
    Skill                            SkillPilotTargetLock
    Skill                            SkillPilotAdrenalineRush
    Skill                            SkillPilotWingman
    Skill                            SkillPilotDisablingShot
    Skill                            SkillPilotKillerInstinct
    StartingSkills                   0
}

SkillTreeReactor
{
    Type                             SkillTree
    Name                             SkillTreeReactorName
    Desc                             SkillTreeReactorDesc
    Skill                            SkillEngineerArcWelder
    Skill                            SkillEngineerPowerSurge
    Skill                            SkillEngineerShieldHarmonics
    Skill                            SkillEngineerEmpBurst
    Skill                            SkillEngineerPlasmaVent
    Skill                            SkillEngineerReactorMastery
    StartingSkills                   1
}

SkillTreeRepair
{
    Type                             SkillTree
    Name                             SkillTreeRepairName
    Desc                             SkillTreeRepairDesc
    Skill                            SkillEngineerPatchHull
    Skill                            SkillEngineerRepairBeam
    Skill                            SkillEngineerNaniteCloud
    Skill                            SkillEngineerHardenedPlating
    Skill                            SkillEngineerEmergencyShield
    Skill                            SkillEngineerFieldRepairs
    StartingSkills                   0
}

SkillTreeDrones
{
    Type                             SkillTree
    Name                             SkillTreeDronesName
    Desc                             SkillTreeDronesDesc
    Skill                            SkillEngineerDeployDrone
    Skill                            SkillEngineerDroneSwarm
    Skill                            SkillEngineerTurret
    Skill                            SkillEngineerDroneUplink
    Skill                            SkillEngineerSalvage
    Skill                            SkillEngineerRecall
    StartingSkills                   0
}

SkillTreeDiplomacy
{
    Type                             SkillTree
    Name                             SkillTreeDiplomacyName
    Desc                             SkillTreeDiplomacyDesc
    Skill                            SkillEnvoyNeedleGun
    Skill                            SkillEnvoyParley
    Skill                            SkillEnvoyIntimidate
    Skill                            SkillEnvoySilverTongue
    Skill                            SkillEnvoyFalseFlag
    Skill                            SkillEnvoyDisinformation
    StartingSkills                   1
}

SkillTreeBoarding
{
    Type                             SkillTree
    Name                             SkillTreeBoardingName
    Desc                             SkillTreeBoardingDesc
    Skill                            SkillEnvoyGrapple
    Skill                            SkillEnvoyBreachingCharge
    Skill                            SkillEnvoyMercenaries
    Skill                            SkillEnvoyShortJump
    Skill                            SkillEnvoyPlunder
    Skill                            SkillEnvoyBoardingDrill
    StartingSkills                   0
}

SkillTreeCommand
{
    Type                             SkillTree
    Name                             SkillTreeCommandName
    Desc                             SkillTreeCommandDesc
    Skill                            SkillEnvoyRally
    Skill                            SkillEnvoyInspire
    Skill                            SkillEnvoyLeadership
    Skill                            SkillEnvoyCallReinforcements
    Skill                            SkillEnvoyCommandAura
    Skill                            SkillEnvoyTacticalRetreat
    StartingSkills                   0
}
