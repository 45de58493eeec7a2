/*
 * Renders one TrueType face at several sizes and turns each size into a page image and a text
 * table of glyph records. writeAll reads the code page map, has generate render all fonts in
 * memory, and only then creates folders and writes files, so a failed rendering leaves the disk
 * untouched. generate opens the face once and renderFont resizes it for each font. renderFont
 * works in passes, since the page height is known only after all cells have been placed.
 */
#include "tools/FontGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/TextureGenerator.h"

namespace {

const int glyphCount = 256;
// Empty pixels around each cell, so that sampling between pixels at a glyph's edge does not pick
// up its neighbour.
const int cellPadding = 2;

// The edges are fractions of the page, with top measured from its upper side; width and height are
// in pixels. The -1 defaults remain for bytes without a glyph.
struct Record {
    float left = -1.0f;
    float top = -1.0f;
    float right = -1.0f;
    float bottom = -1.0f;
    int width = -1;
    int height = -1;
};

// A rendered glyph before it is placed on the page.
struct Cell {
    int byte = 0;
    int width = 0;
    std::vector<unsigned char> coverage; // width x cell height, top row first
};

// Gives the smallest power of two that is not below value: 67 becomes 128, 64 stays 64.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

bool readFile(const String& path, std::string& out)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
}

bool writeFile(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Closed before the test, so that a failure while flushing also counts.
    out.close();
    return bool(out);
}

// Renders one face size into cells and records; false when FreeType fails.
bool renderFont(FT_Face face, const FontGenerator::Spec& spec, const std::vector<int>& codePage,
                FontGenerator::Output& output)
{
    // The em is chosen so that ascent plus descent fill the nominal height.
    const double emLines = double(face->ascender - face->descender) / double(face->units_per_EM);
    // If ascent plus descent are 1.25 em, a nominal size of 20 gives an em of 16 pixels. FreeType
    // needs at least 1.
    const int pixelEm = std::max(1, int(std::lround(spec.size / emLines)));
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelEm)) != 0)
        return false;
    // FreeType gives these metrics in 1/64 pixel, with the descender negative below the baseline.
    // Rounding both up keeps the cell from being shorter than the font's line.
    const int ascent = int(std::ceil(face->size->metrics.ascender / 64.0));
    const int descent = int(std::ceil(-face->size->metrics.descender / 64.0));
    const int cellHeight = ascent + descent;

    std::vector<Cell> cells;
    for (int byte = 32; byte < glyphCount; ++byte) {
        const int character = codePage[byte];
        // Bytes below 32 and byte 127 are control codes, and a negative entry means the code page
        // has no character there.
        if (byte == 127 || character < 0)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(character));
        // Glyph index 0 is the face's "missing" glyph. Such a byte, or one that fails to load, is
        // skipped without failing the font.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        // The face has a single slot that the next load overwrites, so the coverage is copied into
        // the cell.
        const FT_GlyphSlot slot = face->glyph;
        // Rounds from 1/64 pixel: an advance of 672 (10.5 pixels) gives 704 >> 6 = 11.
        const int advance = int((slot->advance.x + 32) >> 6);
        // A glyph that would start left of its origin is moved right to column 0 instead of being
        // cut off.
        const int left = std::max(0, slot->bitmap_left);
        const int bitmapWidth = int(slot->bitmap.width);
        Cell cell;
        cell.byte = byte;
        // The layout puts one unit between glyphs itself.
        cell.width = std::max({advance - 1, left + bitmapWidth, 1});
        // The width is at least 1, so a glyph without ink, such as the space, still gets a cell,
        // filled with zero coverage.
        cell.coverage.assign(size_t(cell.width) * cellHeight, 0);
        for (int row = 0; row < int(slot->bitmap.rows); ++row) {
            // The baseline lies ascent rows below the cell's top, and bitmap_top counts upward
            // from it. With an ascent of 15 and a bitmap_top of 11 the first bitmap row lands in
            // row 4. Rows outside the cell are dropped.
            const int y = ascent - slot->bitmap_top + row;
            if (y < 0 || y >= cellHeight)
                continue;
            for (int column = 0; column < bitmapWidth; ++column) {
                const int x = left + column;
                if (x >= cell.width)
                    continue;
                cell.coverage[size_t(y) * cell.width + x] =
                    slot->bitmap.buffer[row * slot->bitmap.pitch + column];
            }
        }
        cells.push_back(std::move(cell));
    }

    // Cells left to right in rows, each row one cell high.
    const int pageWidth = spec.size <= 20 ? 256 : 512;
    // Entry n is the top left corner of cells[n]; the copy loop below relies on the equal order.
    std::vector<std::pair<int, int>> places;
    int x = cellPadding;
    int y = cellPadding;
    for (const Cell& cell : cells) {
        // The right padding counts too: on a page 256 wide, a cell of 15 at x = 240 needs 257 and
        // moves to the next row.
        if (x + cell.width + cellPadding > pageWidth) {
            x = cellPadding;
            y += cellHeight + cellPadding;
        }
        places.emplace_back(x, y);
        x += cell.width + cellPadding;
    }
    const int pageHeight = nextPowerOfTwo(y + cellHeight + cellPadding);

    TextureGenerator::Image page;
    page.name = spec.name;
    page.width = pageWidth;
    page.height = pageHeight;
    page.components = 4;
    page.pixels.assign(size_t(pageWidth) * pageHeight * 4, 0);
    // The color is white everywhere and only alpha varies, so blending at glyph edges brings in no
    // dark fringe.
    for (size_t i = 0; i < page.pixels.size(); i += 4)
        page.pixels[i] = page.pixels[i + 1] = page.pixels[i + 2] = 255;

    Record records[glyphCount];
    int indexes[glyphCount];
    std::fill(indexes, indexes + glyphCount, -1);
    // An empty line is as high as the others.
    records[0] = Record{0.0f, 0.0f, 0.0f, 0.0f, 0, cellHeight};
    for (size_t n = 0; n < cells.size(); ++n) {
        const Cell& cell = cells[n];
        const int px = places[n].first;
        const int py = places[n].second;
        for (int row = 0; row < cellHeight; ++row) {
            // The image is stored bottom row first.
            const size_t stored = size_t(pageHeight - 1 - (py + row)) * pageWidth;
            // Only the alpha byte is written. On a page 128 high, the top row of a cell at py = 2
            // goes to stored row 125.
            for (int column = 0; column < cell.width; ++column)
                page.pixels[(stored + px + column) * 4 + 3] = cell.coverage[size_t(row) * cell.width + column];
        }
        // A byte with a glyph points to the record of its own number; the others keep -1.
        indexes[cell.byte] = cell.byte;
        records[cell.byte] = Record{float(px) / float(pageWidth), float(py) / float(pageHeight),
                                    float(px + cell.width) / float(pageWidth),
                                    float(py + cellHeight) / float(pageHeight), cell.width, cellHeight};
    }

    std::string text = "// " + std::string(spec.name.c_str()) + ": DejaVu Sans, made by voidwake_generate_fonts\n";
    char line[160];
    std::snprintf(line, sizeof(line), "size %d\n\ncharIndexes\n{\n", spec.size);
    text += line;
    for (int b = 0; b < glyphCount; ++b) {
        std::snprintf(line, sizeof(line), "%d%s", indexes[b], b % 16 == 15 ? "\n" : " ");
        text += line;
    }
    text += "}\n\ncharData\n{\n";
    // Records carry no number in the text. Their position identifies them, so unused ones must be
    // written as well.
    for (const Record& record : records) {
        std::snprintf(line, sizeof(line), "%.6f %.6f %.6f %.6f %d %d\n", record.left, record.top, record.right,
                      record.bottom, record.width, record.height);
        text += line;
    }
    text += "}\n";

    output.name = spec.name;
    output.fontText = text;
    output.pageTga = TextureGenerator::encodeTga(page);
    return true;
}

} // namespace

std::vector<FontGenerator::Spec> FontGenerator::standardFonts()
{
    return {{"SmallDefault", 12},      {"Default", 16},           {"LargeDefault", 20},
            {"VeryLargeDefault", 24},  {"VeryLargeDefault2", 32}, {"VeryLargeDefault3", 40},
            {"VeryLargeDefault4", 48}, {"CriticalHit", 28},       {"Xp", 18},
            {"Item", 14},             {"Gentium20", 20}};
}

// Starts with each byte standing for itself, then applies the map. A later line for the same byte
// replaces an earlier one.
std::vector<int> FontGenerator::readCodePage(const String& mapText)
{
    std::vector<int> codePage(glyphCount);
    for (int b = 0; b < glyphCount; ++b)
        codePage[b] = b;
    // The block 128..159 holds only what the map lists.
    for (int b = 128; b < 160; ++b)
        codePage[b] = -1;
    std::istringstream lines(mapText);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos)
            line.erase(comment);
        int code = 0;
        int character = 0;
        // A line counts only with two decimal numbers in range: "128 8364" makes byte 128 draw
        // character 8364. Blank lines, and those left empty once their comment is cut, are
        // skipped.
        if (std::sscanf(line.c_str(), "%d %d", &code, &character) == 2 && code >= 0 && code < glyphCount &&
            character >= 0 && character <= 0xFFFF)
            codePage[code] = character;
    }
    return codePage;
}

bool FontGenerator::generate(const String& facePath, const String& codePageMap, std::vector<Output>& out) const
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType could not start\n");
        return false;
    }
    FT_Face face = nullptr;
    // On failure ok goes false and the loop ends at once, but control still reaches the cleanup
    // below, which releases the library.
    bool ok = FT_New_Face(library, facePath.c_str(), 0, &face) == 0;
    if (!ok)
        std::fprintf(stderr, "Could not read the face %s\n", facePath.c_str());
    const std::vector<int> codePage = readCodePage(codePageMap);
    for (const Spec& spec : standardFonts()) {
        if (!ok)
            break;
        Output output;
        ok = renderFont(face, spec, codePage, output);
        // Fonts are appended as they succeed, so after a failure out still holds the earlier ones.
        if (ok)
            out.push_back(std::move(output));
    }
    // The face goes first, because closing the library also destroys the faces that belong to it.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

bool FontGenerator::writeAll(const String& dataFolder, const String& facePath) const
{
    const std::filesystem::path root(dataFolder.c_str());
    std::string map;
    if (!readFile(String((root / "Loc/English/codePageToUnicode.map").string()), map)) {
        std::fprintf(stderr, "No code page map in %s/Loc/English\n", dataFolder.c_str());
        return false;
    }
    std::vector<Output> fonts;
    if (!generate(facePath, String(map), fonts))
        return false;
    // Errors are not examined here; a missing folder makes writeFile return false below.
    std::error_code error;
    std::filesystem::create_directories(root / "Fonts", error);
    std::filesystem::create_directories(root / "Textures/Fonts", error);
    for (const Output& font : fonts) {
        if (!writeFile(root / "Fonts" / (font.name + ".fnt").c_str(), font.fontText.data(), font.fontText.size()) ||
            !writeFile(root / "Textures/Fonts" / (font.name + ".tga").c_str(), font.pageTga.data(),
                       font.pageTga.size()))
            return false;
    }
    return true;
}
