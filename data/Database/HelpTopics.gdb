// The help topics the game offers the player as hint buttons, in order: a
// topic's number is its place in this list, and the character file keeps one
// read flag per topic in that order, so new topics go at the end.
// NextHelpTopic<Topic> names the topic offered once <Topic> has been read.
// Each topic's texts are HelpTitle<Topic> and HelpText<Topic>.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
HelpTopics
{
    StartHelpTopic               Welcome

    HelpTopic                    Welcome
    HelpTopic                    ObjectInteraction
    HelpTopic                    Relations
    HelpTopic                    LowRelation
    HelpTopic                    Alt
    HelpTopic                    Money
    HelpTopic                    ItemRarity
    HelpTopic                    Bags
    HelpTopic                    SlotTypes
    HelpTopic                    CaveIns
    HelpTopic                    Acid
    HelpTopic                    SecretDoors
    HelpTopic                    Locks
    HelpTopic                    JumpGate
    HelpTopic                    Damage
    HelpTopic                    Stash
    HelpTopic                    SharedStash
    HelpTopic                    Bookshelf
    HelpTopic                    CovenantGate
    HelpTopic                    HouseLayout
    HelpTopic                    Lifestone
    HelpTopic                    Vendors
    HelpTopic                    Gambler
    HelpTopic                    GuardVendor
    HelpTopic                    QuestGivers
    HelpTopic                    LevelUp
    HelpTopic                    Reputation
    HelpTopic                    DynamicWorld
    HelpTopic                    TutorialFinishedHints
    HelpTopic                    Recruit
    HelpTopic                    YourRecruits
    HelpTopic                    WonGame
    HelpTopic                    Multiplayer
    // Warnings raised while flying.
    HelpTopic                    LowHealth
    HelpTopic                    LowMana
    HelpTopic                    Overloaded
    HelpTopic                    LowSpeed
    HelpTopic                    PartyMemberLowHealth
    HelpTopic                    Death
    HelpTopic                    Durability
    HelpTopic                    WaysBackToTown
    // One per playable class, named by the class's title.
    HelpTopic                    ClassFighterPilotName
    HelpTopic                    ClassEngineerName
    HelpTopic                    ClassEnvoyName

    NextHelpTopicWelcome         ObjectInteraction
    NextHelpTopicRelations       LowRelation
    NextHelpTopicAlt             ItemRarity
    NextHelpTopicSecretDoors     Locks
    NextHelpTopicDamage          LowHealth
    NextHelpTopicStash           SharedStash
    NextHelpTopicVendors         QuestGivers
    NextHelpTopicRecruit         YourRecruits
    NextHelpTopicLevelUp         Reputation
}
