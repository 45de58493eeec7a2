// Definitions of attachments.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }

// Engine glows shown at a ship's thruster tags; each glow model carries its
// colour in its light.
AttachmentEngineGlowBlue
{
    Type        Attachment
    ModelName   Parts/engineGlowBlue.mdl
    TagName     tag_engine
    Scale       1.0
}

AttachmentEngineGlowAmber
{
    Type        Attachment
    ModelName   Parts/engineGlowAmber.mdl
    TagName     tag_engine
    Scale       1.0
}

// Either glow, chosen once per ship.
AttachmentEngineGlowRandom
{
    Type             Attachment
    RandomAttachment AttachmentEngineGlowBlue
    RandomAttachment AttachmentEngineGlowAmber
    Scale            1.0
}

// Sensor mast of the engineer's tender.
AttachmentSensorDish
{
    Type        Attachment
    ModelName   Parts/sensorDish.mdl
    TagName     tag_top
    Scale       0.8
}

// Pennant beacon an envoy's courier flies under truce.
AttachmentTruceBeacon
{
    Type        Attachment
    ModelName   Parts/truceBeacon.mdl
    TagName     tag_top
    Scale       0.6
}

// Twin gun pods slung under a fighter's wings.
AttachmentGunPods
{
    Type        Attachment
    ModelName   Parts/gunPods.mdl
    TagName     tag_wing
    Scale       1.0
}
