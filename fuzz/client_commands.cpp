// Command lines from the server, run the way the client runs the lines of
// its snapshots: only commands registered as ones a server may send. The
// input is the lines' text, one line per line break (each line ends at a 0
// byte and is cut to the length a snapshot carries).
#include "FuzzTarget.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world || !world->clientInGame())
        return 0;
    Client& client = world->client();
    Array<SavedCommand> lines;
    for (const String& line : fuzzLines(data, size))
        lines.push_back({line, client.acknowledgedServerFrame + 1});
    client.readServerCommands(lines);
    client.runDeferredCommands();
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    if (!FuzzWorld::get())
        return;
    // The lines a server may send name shared handles; the others are this
    // machine's own and must stay refused.
    const String handles = "hnd 3 Sounds/Ui/Click.wav\nhnd 65535 Models/Ship.mdl\nhnd -1 x\nhnd 4 \"\"\n";
    addFuzzSeed(out, "handles", handles.c_str(), handles.size());
    const String own = "quit\nexec autoexec.cfg\nsetUserVar PlayerName Thief\ndeleteCharacter Fuzzer\n"
                       "joinServerByIP\nvisitWebsite home\n";
    addFuzzSeed(out, "client-own", own.c_str(), own.size());
}
