// Definitions of attachments.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }

// Engine glows shown at a ship's thruster tags.
AttachmentEngineGlowBlue
{
    Type        Attachment
    ModelName   effects/engine_glow
    SkinName    glow_blue
    TagName     tag_engine
    Scale       1.0
}

AttachmentEngineGlowAmber
{
    Type        Attachment
    ModelName   effects/engine_glow
    SkinName    glow_amber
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
    ModelName   parts/sensor_dish
    TagName     tag_top
    Scale       0.8
}

// Pennant beacon an envoy's courier flies under truce.
AttachmentTruceBeacon
{
    Type        Attachment
    ModelName   parts/truce_beacon
    SkinName    beacon_white
    TagName     tag_top
    Scale       0.6
}

// Twin gun pods slung under a fighter's wings.
AttachmentGunPods
{
    Type        Attachment
    ModelName   parts/gun_pods
    TagName     tag_wing
    Scale       1.0
}
