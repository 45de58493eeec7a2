// Definitions of character classes.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
