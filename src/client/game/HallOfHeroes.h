#pragma once
// HallOfHeroes: the ranking of the user's hardcore and semi-hardcore
// characters that the "HardcoreTop10" text shows. Each entry is read from
// the character's file: name, level and class, status, games won, lost and
// abandoned, best kill, most valuable equipped item, death, and the score
// with how it was reached; the best are numbered.
//
// The text may be asked for every frame, and reading every character file
// takes milliseconds, so the text is kept and built again only when the
// character files changed (their names, sizes and times of change). The
// folder's own stamp is looked at on every call (the game's saves rename
// files into place, which changes it); the files' stamps every
// fileCheckInterval calls, for a file written in place by something else.
#include <vector>

#include "core/FileSystem.h"
#include "core/String.h"

class HallOfHeroes {
  public:
    static constexpr int fileCheckInterval = 30;
    // Score factor of every challenge mode but the cursed one, and of a
    // semi-hardcore character's.
    static constexpr float modeScoreFactor = 1.2f;
    static constexpr float semiHardcoreScoreFactor = 0.25f;

    // The text of the best maxEntries (keys untranslated), kept while the
    // character files stay as they were.
    String buildText(int maxEntries);
    // The same, every file read now.
    static String buildFreshText(int maxEntries);
    // How many times buildText has read the files.
    int getBuildCount() const { return builds; }

  private:
    struct StampedFile {
        String name;
        FileStamp stamp;
        bool operator==(const StampedFile& other) const { return name == other.name && stamp == other.stamp; }
    };
    static std::vector<StampedFile> stampFiles();

    bool built = false;
    int builtFor = 0;
    String text;
    FileStamp folderStamp;
    std::vector<StampedFile> files;
    int callsSinceFileCheck = 0;
    int builds = 0;
};
