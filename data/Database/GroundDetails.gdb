// Ground detail of the area block files: for each detail level a block file
// may name shaders to draw in place of others. The entry name is
// "GroundDetail", the block file's name without folder and extension, then
// "Low", "Normal" or "High". Replace and With pair up in order. Low detail
// draws the busy variants as their plain neighbours; the other levels draw
// every shader as it is.

GroundDetailTownLow
{
    Type            Info
    Replace         Shaders/Ground/townPlatingWorn
    With            Shaders/Ground/townPlating
}

GroundDetailOpenSpaceLow
{
    Type            Info
    Replace         Shaders/Ground/spaceGlow
    With            Shaders/Ground/spaceDeep
    Replace         Shaders/Ground/spaceDust
    With            Shaders/Ground/spaceDeep
}

GroundDetailNebulaLow
{
    Type            Info
    Replace         Shaders/Ground/nebulaCloud
    With            Shaders/Ground/nebulaHaze
}

GroundDetailDerelictStationLow
{
    Type            Info
    Replace         Shaders/Ground/deckGrate
    With            Shaders/Ground/deckPlate
}
