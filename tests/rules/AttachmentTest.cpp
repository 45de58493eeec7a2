/*
 * Loads attachment definitions from one in-memory text and checks how their keys become fields,
 * which random alternatives a definition keeps, and how a variant is picked. Each test builds the
 * rules through the fixture's createRules first and then works on the pointers that gGameRules
 * hands out. The order of entries in the text matters, because alternatives are resolved against
 * what was read before them.
 */
#include "rules/Attachment.h"

#include "core/RandomGenerator.h"
#include "RulesPackFixture.h"

namespace {

using AttachmentTest = RulesPackFixture;

const char* const attachmentsText = R"(
GlowBlue
{
    ModelName glow
    SkinName blue
    TagName tag_engine
    ItemName Lamp
    Scale 1.5
}
GlowAmber
{
    ModelName glow
}
GlowAny
{
    RandomAttachment GlowBlue
    RandomAttachment GlowMissing
    RandomAttachment GlowAmber
    RandomAttachment GlowLater
}
GlowLater
{
    ModelName late
}
)";

TEST_F(AttachmentTest, ReadsItsKeysAndAnAbsentScaleIsZero)
{
    createRules({{"Attachments.gdb", "Attachment", attachmentsText}});
    ASSERT_EQ(gGameRules->attachments.size(), 4u);
    const Attachment* blue = gGameRules->findAttachment("GlowBlue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->modelName, "glow");
    EXPECT_EQ(blue->skinName, "blue");
    EXPECT_EQ(blue->tagName, "tag_engine");
    EXPECT_EQ(blue->itemName, "Lamp");
    EXPECT_FLOAT_EQ(blue->scale, 1.5f);
    // GlowAmber has no Scale key, so loading replaces the constructor's 1 with 0.
    EXPECT_FLOAT_EQ(gGameRules->findAttachment("GlowAmber")->scale, 0.0f);
    EXPECT_FLOAT_EQ(Attachment().scale, 1.0f);

    // The registry's own look-up compares exactly.
    EXPECT_EQ(gGameRules->findAttachment("glowblue"), nullptr);
}

TEST_F(AttachmentTest, RandomAlternativesAreEarlierAttachmentsOnly)
{
    createRules({{"Attachments.gdb", "Attachment", attachmentsText}});
    Attachment* any = gGameRules->findAttachment("GlowAny");
    ASSERT_NE(any, nullptr);
    // The unknown name and the later attachment are dropped.
    ASSERT_EQ(any->randomAttachments.size(), 2u);
    EXPECT_EQ(any->randomAttachments[0], gGameRules->findAttachment("GlowBlue"));
    EXPECT_EQ(any->randomAttachments[1], gGameRules->findAttachment("GlowAmber"));
}

TEST_F(AttachmentTest, PickVariantDrawsFromStreamFive)
{
    createRules({{"Attachments.gdb", "Attachment", attachmentsText}});
    Attachment* any = gGameRules->findAttachment("GlowAny");
    Attachment* blue = gGameRules->findAttachment("GlowBlue");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(blue->pickVariant(), blue); // no alternatives: itself

    // Remember the first value stream 0 yields from this seed, then seed it again so that a stray
    // draw during the picks shows up at the end.
    setRandomSeed(0, 99);
    uint32_t streamZero = randomNext(0);
    setRandomSeed(0, 99);

    setRandomSeed(5, 1234);
    std::vector<int> expected;
    // A bound of 2 on stream 5 yields 0 or 1, each used directly as an index into the two kept
    // alternatives.
    for (int i = 0; i < 40; ++i)
        expected.push_back(randomInt(2, 5));
    setRandomSeed(5, 1234);
    bool sawBoth[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        Attachment* picked = any->pickVariant();
        ASSERT_NE(picked, any);
        ASSERT_EQ(picked, any->randomAttachments[expected[i]]);
        sawBoth[expected[i]] = true;
    }
    EXPECT_TRUE(sawBoth[0] && sawBoth[1]);
    EXPECT_EQ(randomNext(0), streamZero); // stream 0 untouched
}

} // namespace
