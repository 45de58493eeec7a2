// Definitions of covenant traits.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
