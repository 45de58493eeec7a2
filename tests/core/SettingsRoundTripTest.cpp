// "user.cfg" written back by the variable store and the virtual-key table:
// whatever a setting or a key name holds must read back unchanged, and no
// value can add an entry of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CommandSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"

#include "../support/ConfigFolders.h"
#include "../support/LogCapture.h"

namespace {

class SettingsRoundTripTest : public ::testing::Test, protected ConfigFolders {
  protected:
    void SetUp() override { create(); }
    void TearDown() override
    {
        destroyUserVarSystem();
        destroyVirtualKeys();
        destroyCommandSystem();
        remove();
    }

    // A fresh key table and store, which read the files.
    void load()
    {
        destroyUserVarSystem();
        destroyVirtualKeys();
        destroyCommandSystem();
        createCommandSystem();
        createVirtualKeys();
        auto* store = new UserVarSystem;
        store->setVirtualKeyLines(gVirtualKeys);
        UserVarSystemBase::setInstance(store);
    }

    static int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    LogCapture log;
};

// Texts dense in what a line of "user.cfg" must carry: blanks, tabs, all
// three quotes, backslashes (a trailing one too), comment openers,
// reference markers, the key words of the file and code-page letters.
class TextFuzzer {
  public:
    explicit TextFuzzer(uint32_t seed) { random.setSeed(stream, seed); }
    int below(int n) { return static_cast<int>((random.next(stream) >> 8) % static_cast<uint32_t>(n)); }
    String text(int maxPieces)
    {
        static const char* const pieces[] = {
            " ",  "\t", "\"", "\x93", "\x94", "\\", "\\\"", "//", "/*", "*/", "##", "Save", "VirtualKey",
            "\xe9", "\x80", "\xa0", "\x01", "-1", "a",  "Z",   "0",  "x y", "\\\\", ";",
        };
        String out;
        const int count = below(maxPieces + 1);
        for (int i = 0; i < count; ++i)
            out += pieces[below(static_cast<int>(sizeof(pieces) / sizeof(pieces[0])))];
        return out;
    }

  private:
    static constexpr int stream = 2;
    RandomGenerator random{1u};
};

// Texts no fuzzer should have to find.
const char* const fixedTexts[] = {
    "ends in \\", "\\", "tab\there", "two words", "say \"hi\"", "// not a comment", "##ServerPassword##",
    "\\\"", "\x93\\", "x Save", "",
};

TEST_F(SettingsRoundTripTest, SavedSettingsAndKeyNamesReadBackEqual)
{
    TextFuzzer fuzzer(20240901u);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        remove();
        create();
        load();

        // Names: unique ignoring case, never empty, never the key-table word.
        std::vector<std::pair<String, String>> vars;
        std::vector<VirtualKeyMapping> keys;
        const int varCount = 1 + fuzzer.below(6);
        for (int i = 0; i < varCount; ++i) {
            String name = formatString("v%d", i) + fuzzer.text(3);
            String value = round == 0 && i < 1 ? String("") : fuzzer.text(6);
            vars.push_back({name, value});
        }
        if (round < static_cast<int>(sizeof(fixedTexts) / sizeof(fixedTexts[0])))
            vars.push_back({String("fixed") + fixedTexts[round], fixedTexts[round]});
        const int keyCount = fuzzer.below(4) + (round == 0 ? 2 : 0);
        for (int i = 0; i < keyCount; ++i) {
            VirtualKeyMapping key;
            key.name = formatString("Virtual%d", i) + fuzzer.text(3);
            key.keyText = fuzzer.text(3);
            key.joystickButton = fuzzer.below(5) - 1;
            keys.push_back(key);
        }
        if (round == 0) {
            keys[0].name = "Virtual Jump // x";
            keys[1].name = "Virtual\\";
        }

        for (const VirtualKeyMapping& key : keys) {
            VirtualKeyMapping* mapping = gVirtualKeys->findOrCreate(key.name, true);
            mapping->keyText = key.keyText;
            mapping->joystickButton = key.joystickButton;
        }
        for (const auto& var : vars) {
            UserVar* created = gUserVarSystem->findOrCreate(var.first, "", true);
            created->setSave(true);
            created->setText(var.second);
        }
        gUserVarSystem->writeUserCfg();
        const std::string written = readUserCfg();
        SCOPED_TRACE(written);
        // One line per setting, the blank line, one per key: nothing more.
        EXPECT_EQ(countLines(written), static_cast<int>(vars.size() + 1 + keys.size()));

        load();
        EXPECT_EQ(gUserVarSystem->getVarCount(), static_cast<int>(vars.size()));
        for (const auto& var : vars) {
            UserVar* read = gUserVarSystem->findOrCreate(var.first, "", false);
            ASSERT_NE(read, nullptr) << var.first;
            EXPECT_EQ(read->getName(), var.first);
            EXPECT_EQ(read->getText(), var.second) << var.first;
        }
        ASSERT_EQ(gVirtualKeys->getMappingCount(), static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            const VirtualKeyMapping* read = gVirtualKeys->getMapping(VirtualKeys::rawKeyCount + static_cast<int>(i));
            EXPECT_EQ(read->name, keys[i].name);
            EXPECT_EQ(read->keyText, keys[i].keyText);
            EXPECT_EQ(read->joystickButton, keys[i].joystickButton);
        }

        // A second save of what was read writes the same file.
        for (const auto& var : vars)
            gUserVarSystem->findOrCreate(var.first, "", false)->setSave(true);
        gUserVarSystem->writeUserCfg();
        EXPECT_EQ(readUserCfg(), written);
    }
}

// What cannot stand in a line is dropped or replaced, never carried over
// into a line of its own.
TEST_F(SettingsRoundTripTest, LineBreaksAndTheEndMarkNeverReachTheFile)
{
    writeProgramCfg("default.cfg", "name x Save\nafter 1 Save\n");
    load();
    gUserVarSystem->setVar("name", "evil\r\nServerPassword owned\xff" "end");
    gVirtualKeys->findOrCreate("Virtual\nServerPassword", true)->keyText = "k\ny";
    gUserVarSystem->writeUserCfg();
    const std::string written = readUserCfg();
    EXPECT_EQ(countLines(written), 4) << written;

    load();
    EXPECT_EQ(gUserVarSystem->getStringVar("name"), "evilServerPassword owned?end");
    EXPECT_EQ(gUserVarSystem->getStringVar("after"), "1");
    EXPECT_EQ(gUserVarSystem->findOrCreate("ServerPassword", "", false), nullptr);
    ASSERT_EQ(gVirtualKeys->getMappingCount(), 1);
    EXPECT_EQ(gVirtualKeys->getKeyText(VirtualKeys::rawKeyCount), "ky");
}

std::string utf16(const std::u16string& text)
{
    std::string bytes = "\xff\xfe";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A character outside the code page whose low byte is a line break must
// not split a name or value into a new entry, neither when read nor after
// the next save.
TEST_F(SettingsRoundTripTest, WideUserCfgCannotAddASetting)
{
    writeProgramCfg("default.cfg", "Volume 5 Save\n");
    writeUserCfg(utf16(u"Volume 7\r\n"
                       u"a\u010AServerPassword\u010Dx owned\r\n"
                       u"note \"b\u010AServerPassword y\"\r\n"
                       u"VirtualKey Virtual\u010AServerPassword \"k\u010A\" 1\r\n"));
    load();
    const int count = gUserVarSystem->getVarCount();
    EXPECT_EQ(gUserVarSystem->findOrCreate("ServerPassword", "", false), nullptr);
    EXPECT_EQ(gUserVarSystem->getStringVar("a?ServerPassword?x"), "owned");
    EXPECT_EQ(gUserVarSystem->getStringVar("note"), "b?ServerPassword y");
    ASSERT_EQ(gVirtualKeys->getMappingCount(), 1);
    EXPECT_EQ(gVirtualKeys->getMapping(VirtualKeys::rawKeyCount)->name, "Virtual?ServerPassword");

    gUserVarSystem->setVar("Volume", "8"); // saves
    for (const char* name : {"a?ServerPassword?x", "note"})
        gUserVarSystem->findOrCreate(name, "", false)->setSave(true);
    gUserVarSystem->writeUserCfg();
    load();
    EXPECT_EQ(gUserVarSystem->getVarCount(), count);
    EXPECT_EQ(gUserVarSystem->findOrCreate("ServerPassword", "", false), nullptr);
    EXPECT_EQ(gUserVarSystem->getIntVar("Volume"), 8);
    EXPECT_EQ(gVirtualKeys->getMappingCount(), 1);
}

} // namespace
