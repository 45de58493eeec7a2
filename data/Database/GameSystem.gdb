// Definitions of the game rules' tuning entry ("GameSystem").
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
