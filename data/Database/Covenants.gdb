// Definitions of covenants.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
