#pragma once
// Builds the shipped bitmap fonts from a TrueType face (DejaVu Sans from
// Debian's fonts-dejavu-core) with FreeType: for each font of the game's
// font list a font file "Fonts/<name>.fnt" and its page image
// "Textures/Fonts/<name>.tga" (white, the glyphs' coverage as alpha). Each
// byte of the code page that has a visible character gets the record of
// its own number, so record 32 is the space; record 0 holds no glyph but
// the line height that an empty line takes.
#include <vector>

#include "core/String.h"

class FontGenerator {
  public:
    struct Spec {
        String name;
        int size = 16; // nominal height in interface units at 480 lines
    };
    struct Output {
        String name;
        String fontText;                   // the ".fnt" file
        std::vector<unsigned char> pageTga; // the page image's file
    };

    // The ten fonts of the game's font list with their sizes.
    static std::vector<Spec> standardFonts();
    static const char* defaultFacePath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

    // codePageMap is the text of "Loc/English/codePageToUnicode.map"; false
    // (with a line on stderr) when the face cannot be read.
    bool generate(const String& facePath, const String& codePageMap, std::vector<Output>& out) const;
    // Writes every font into dataFolder ("Fonts" and "Textures/Fonts").
    bool writeAll(const String& dataFolder, const String& facePath) const;

    // The character each code-page byte draws: the listed ones from the
    // map, the rest their own number.
    static std::vector<int> readCodePage(const String& mapText);
};
