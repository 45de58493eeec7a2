// The client's side of a running game's frames: the update in fixed-size
// steps, the frame message with its input record and command lines, the
// send interval and the command queue.
#include <algorithm>
#include <cmath>

#include "client/Client.h"
#include "core/Profiler.h"
#include "net/NetworkSystem.h"

namespace {

// The frame tick never hands more than a second to one update.
const float longestUpdateSeconds = 1.0f;
// What float subtraction leaves of a whole number of steps.
const float stepRemainderSeconds = 1e-5f;

} // namespace

// Connection handling gets the whole elapsed time once, while the game and its effects advance in
// steps, so a long tick of 0.05 s with a step of 0.02 would run 0.02, 0.02 and 0.01.
void Client::update(float elapsedSeconds)
{
    // Tested before the clamp, because a NaN passes through std::clamp unchanged and would then
    // spoil sendTimer.
    if (!std::isfinite(elapsedSeconds))
        elapsedSeconds = 0.0f;
    elapsedSeconds = std::clamp(elapsedSeconds, 0.0f, longestUpdateSeconds);
    if (gProfiler)
        gProfiler->startSection(ProfileClRn);
    updateConnection(elapsedSeconds);
    // The last step may be shorter than the others; a leftover at or below the tolerance is
    // rounding error and gets no step.
    for (float left = elapsedSeconds; left > stepRemainderSeconds; left -= updateStepSeconds) {
        const float step = std::min(left, updateStepSeconds);
        gameLink->clearLights();
        if (gameStarted) {
            if (isGamePaused()) {
                gameLink->updatePaused(elapsedSeconds);
            } else {
                gameLink->updateGame(step, elapsedSeconds);
                gameLink->updatePlayer(step);
                if (gameLink->hasPlayer())
                    currentLevel = gameLink->getPlayerPosition().level;
            }
        }
        gameLink->advanceEffects(step);
    }
    // At most one frame goes out per update, however many steps ran, and its input is taken after
    // them.
    if (gameStarted)
        sendFrame(elapsedSeconds);
    gameLink->advanceEditorAndGraphics(elapsedSeconds);
    hooks->updateModelEditor(elapsedSeconds);
    gameLink->endUpdate();
    sendChangedSettings();
    if (gProfiler)
        gProfiler->endSection(ProfileClRn);
}

void Client::sendFrame(float elapsedSeconds)
{
    if (!gameStarted || state == Connected)
        return;
    sendTimer -= elapsedSeconds;
    if (sendTimer > 0.0f)
        return;
    ClientFrameMessage frame;
    frame.acknowledgement = lastServerFrame;
    frame.clientFrame = clientFrame;
    gameLink->fillInput(frame.input);
    // Runs before the copy so that newly admitted lines travel in this frame, whose number they
    // are stamped with. The queue is copied, not emptied: its commands are repeated in each frame
    // until acknowledged.
    admitHeldCommands();
    frame.commands = commandQueue;
    PackedData message;
    writeClientFrame(message, frame, serverAckedClientFrame, *this);
    sendMessage(serverAddress, message);
    // Raised only after the message is written, so commands admitted from here on carry the number
    // of the next frame.
    ++clientFrame;
    updateSendInterval();
}

void Client::updateSendInterval()
{
    // An invalid setting counts as 20, an interval of 0.05 s; a rate out of range is also
    // corrected in the setting itself.
    int rate = sendFrameRate.isValid(false) ? sendFrameRate.getInt() : 20;
    if (rate < minSendFrameRate) {
        rate = minSendFrameRate;
        sendFrameRate.setInt(rate);
    } else if (rate > maxSendFrameRate) {
        rate = maxSendFrameRate;
        sendFrameRate.setInt(rate);
    }
    const bool inProcess = gNetworkSystem && gNetworkSystem->isLocal(serverAddress);
    // With a server in this process the timer stays at zero, so every update may send.
    sendTimer = inProcess ? 0.0f : 1.0f / static_cast<float>(rate);
}

void Client::addServerCommand(const String& line)
{
    heldCommands.push_back(line);
    admitHeldCommands();
}

void Client::admitHeldCommands()
{
    size_t bytes = 0;
    for (const SavedCommand& command : commandQueue)
        bytes += command.command.size();
    // Lines enter in order, and the first that does not fit holds back those behind it. An empty
    // queue takes even an oversized line, which would otherwise block the rest for good.
    while (!heldCommands.empty() && commandQueue.size() < maxFrameCommands &&
           (commandQueue.empty() || bytes + heldCommands.front().size() <= maxFrameCommandBytes)) {
        SavedCommand command;
        command.command = heldCommands.front();
        command.frame = clientFrame;
        bytes += command.command.size();
        commandQueue.push_back(command);
        heldCommands.pop_front();
    }
}

bool Client::isCommandQueued(const String& line) const
{
    return std::any_of(commandQueue.begin(), commandQueue.end(),
                       [&](const SavedCommand& command) { return command.command == line; }) ||
           std::find(heldCommands.begin(), heldCommands.end(), line) != heldCommands.end();
}

// An acknowledgement of 7 drops commands stamped 7 or lower and keeps 8.
void Client::applyAcknowledgement(int acknowledgedClientFrame)
{
    commandQueue.erase(
        std::remove_if(commandQueue.begin(), commandQueue.end(),
                       [&](const SavedCommand& command) { return command.frame <= acknowledgedClientFrame; }),
        commandQueue.end());
    // A late, older acknowledgement must not move the mark back.
    serverAckedClientFrame = std::max(serverAckedClientFrame, acknowledgedClientFrame);
}

// The changed mark is cleared only once the command is queued, so a setting that is not valid yet
// keeps its mark for a later update.
void Client::sendChangedSettings()
{
    if (receiveDataRate.isValid(false) && receiveDataRate.hasChanged()) {
        addServerCommand(formatString("dataRate %d", receiveDataRate.getInt()));
        receiveDataRate.clearChanged();
    }
    if (lowBandwidth.isValid(false) && lowBandwidth.hasChanged()) {
        addServerCommand(formatString("lowBand %d", lowBandwidth.getBool() ? 1 : 0));
        lowBandwidth.clearChanged();
    }
}
