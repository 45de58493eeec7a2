// Definitions of attachments.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
