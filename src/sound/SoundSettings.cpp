/*
 * Binds the sound variables by name, keeps float copies of five volumes and feeds the settings
 * menus their device and speaker lists. SoundSystem::init() calls registerVariables() first and
 * registerSpeakerType() once the driver is open. The copies change only when SoundSystem sees a
 * variable marked as changed, while the two static readers look their variable up afresh on each
 * call.
 */
#include "sound/SoundSettings.h"

#include <algorithm>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "sound/OpenALDriver.h"

// Index and choice value are the same number: "Stereo" is 4, which SoundSystem::init() starts
// with.
const char* const speakerTypeNames[9] = {"Dolby",    "HeadPhones", "Mono", "Quad",
                                         "Stereo",   "Surround",   "Dts",  "Prologic2",
                                         "Prologic2Interior"};

namespace {

constexpr int maxVirtualChannels = 256;
constexpr int fewestChannels = 3;

// Needs no SoundSettings object, which lets the readers be static; the defaults passed in repeat
// those of registerVariables().
int readVariableInt(const char* name, const char* defaultText)
{
    UserVarRef var;
    var.setup(name, defaultText);
    return var.getInt();
}

} // namespace

void SoundSettings::registerVariables()
{
    cpuUsage.setup("s_cpuUsage", "0");
    soundsPlaying.setup("s_soundsPlaying", "0");
    initSound.setup("s_initSound", "1");
    moveOffListener.setup("s_moveOffListener", "0");
    volumeMaster.setup("s_volumeMaster", "1.0");
    volumeSfx.setup("s_volumeSfx", "1.0");
    volumeMusic.setup("s_volumeMusic", "1.0");
    volumeDialog.setup("s_volumeDialog", "1.0");
    volumeBackground.setup("s_volumeBackground", "1.0");
    volumePlayerMovement.setup("s_volumePlayerMovement", "1.0");
    soundDevice.setup("s_soundDevice", "0");
    maxChannels.setup("s_maxChannels", "256");
    // s_volumePlayerMovement has no copy here; VirtualSoundChannel::play() reads the variable
    // itself.
    master = effects = music = dialog = background = 1.0f;
}

void SoundSettings::registerSpeakerType() { speakerType.setup("s_speakerType", "Stereo"); }

void SoundSettings::registerListProviders()
{
    if (!gCommandSystem)
        return;
    gCommandSystem->registerInfoProc("getSoundDevices", [](std::vector<Info>& out) {
        const std::vector<String> devices = OpenALDriver::listDevices();
        // Three devices get the values 1, 2 and 0; a single one gets 0.
        for (size_t i = 0; i < devices.size(); ++i) {
            Info info;
            info.text = devices[i];
            // The default device, listed last, is choice 0.
            info.value = formatString("%d", i + 1 == devices.size() ? 0 : static_cast<int>(i) + 1);
            out.push_back(info);
        }
    });
    gCommandSystem->registerInfoProc("getSpeakerTypes", [](std::vector<Info>& out) {
        for (int i = 0; i < 9; ++i) {
            Info info;
            info.text = speakerTypeNames[i];
            info.value = formatString("%d", i);
            out.push_back(info);
        }
    });
}

int SoundSettings::readMaxChannels(bool report)
{
    int count = readVariableInt("s_maxChannels", "256");
    // Tested first, so only 1 and 2 reach the raise below: 0 and 300 give 256, 2 gives 3.
    if (count <= 0 || count > maxVirtualChannels)
        return maxVirtualChannels;
    if (count < fewestChannels) {
        if (report)
            logWarning(formatString("s_maxChannels %d leaves no channel beside the music; using %d\n", count,
                                    fewestChannels));
        count = fewestChannels;
    }
    return count;
}

int SoundSettings::readDevice()
{
    const int choice = readVariableInt("s_soundDevice", "0");
    // A negative choice becomes 0; larger numbers pass through unchanged.
    return choice < 0 ? 0 : choice;
}
