#pragma once
// Builds the shipped texture images from formulas: the plain "White" and
// "UIBlack" the interface draws with, the rest of the standard interface and
// effect images (markers, outlines, glows, shadows, the loading screen), a
// few test patterns (a colour gradient, soft rings with alpha, value noise
// on a non-square image, an alpha checker) for the texture tests to load and
// draw, the scenes' images: the areas' ground with its overlays, the
// space backgrounds and the screen layer, and the images of the models'
// skins. Images are
// written as uncompressed TGA files into the pack's "Textures" folder; the
// output depends on nothing but the code (integer formulas and square
// roots only), so two runs give the same bytes on any machine.
#include <vector>

#include "core/String.h"

class TextureGenerator {
  public:
    // Pixels are RGB or RGBA, bottom row first, as the texture loaders
    // hand them to the graphics.
    struct Image {
        String name; // path under "Textures" without extension
        int width = 0;
        int height = 0;
        int components = 3;
        std::vector<unsigned char> pixels;
    };

    std::vector<Image> generateAll() const;

    // An uncompressed true-colour TGA file of the image: 18-byte header,
    // then BGR(A) pixels, bottom row first.
    static std::vector<unsigned char> encodeTga(const Image& image);

    // Writes every image into dataFolder + "/Textures"; false when a file
    // cannot be written.
    bool writeAll(const String& dataFolder) const;

  private:
    // The ground, backgrounds and screen layers (TextureGeneratorScenes.cpp).
    static void addSceneImages(std::vector<Image>& out);
    // The models' skins (TextureGeneratorModels.cpp).
    static void addModelImages(std::vector<Image>& out);
    // The widgets' button slices, frame pieces, arrows, scroll-bar parts and
    // plain black (TextureGeneratorWidgets.cpp).
    static void addWidgetImages(std::vector<Image>& out);
    // The particle effects' images, under "Effects" (TextureGeneratorParticles.cpp).
    static void addParticleImages(std::vector<Image>& out);
    static Image solid(const String& name, int side, unsigned char value);
    static Image gradient();
    static Image rings();
    static Image noise();
    static Image checker();
    // The standard images the graphics system loads at start-up.
    static std::vector<Image> standardImages();
    // The interface's own pictures.
    static Image menuPanel();
    // The cursors and the main menu's panel and buttons
    // (TextureGeneratorInterface.cpp).
    static void addInterfaceImages(std::vector<Image>& out);
    // The help topics' button and the lists' selected row
    // (TextureGeneratorHelpTopics.cpp).
    static void addHelpTopicImages(std::vector<Image>& out);
    // The beams', trails' and lens flares' images, under "Effects"
    // (TextureGeneratorBeams.cpp).
    static void addBeamImages(std::vector<Image>& out);
    // The item icons and the item slot's pictures (TextureGeneratorItems.cpp).
    static void addItemImages(std::vector<Image>& out);
    // The frames the skill slots draw round a learnt skill.
    static void addSkillSlotImages(std::vector<Image>& out);
    // The skill icons, one colour per skill tree and a glyph per place.
    static void addSkillIconImages(std::vector<Image>& out);
    // The maps' mask, markers and starfield (TextureGeneratorMaps.cpp).
    static void addMapImages(std::vector<Image>& out);
    // The statistic bars' fills, the experience marker and the
    // status-effect icons (TextureGeneratorStatistics.cpp).
    static void addStatisticImages(std::vector<Image>& out);
    // The drop-down boxes', check boxes', sliders' and texture lists'
    // pictures (TextureGeneratorFormControls.cpp).
    static void addFormControlImages(std::vector<Image>& out);
    // The area editor's frame round the tile under the mouse
    // (TextureGeneratorEditor.cpp).
    static void addEditorImages(std::vector<Image>& out);
    // The relations screen's crests, portraits, trait icons and the
    // covenant groups' marks (TextureGeneratorRelations.cpp).
    static void addRelationsImages(std::vector<Image>& out);
};
