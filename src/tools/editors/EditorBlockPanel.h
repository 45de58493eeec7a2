#pragma once
// The block panel: which block of the area is being edited, its properties
// as the menus show them in user variables (written back every frame), the
// block operations and the area's connection names.
#include "core/String.h"

class AreaBlock;
class Editor;

class EditorBlockPanel {
  public:
    explicit EditorBlockPanel(Editor& editor) : editor(editor) {}

    int getCurrentBlock() const { return currentBlock; }
    void selectBlock(int index);
    void changeBlock();
    void nextBlock();
    void previousBlock();
    void newBlock();
    void duplicateBlock();
    void deleteBlock();
    // A quarter turn clockwise; square blocks only.
    bool rotateBlock();
    void createConnection();
    void deleteConnection();
    // One block per block position, joined by numbered connections.
    void createDefaultBlocks();
    // The variables written back into the current block (once per frame).
    void updateProperties();
    String getEdgeConnectionName(int edge);
    // The edge variables from the current block.
    void refreshEdgeVariables();

    // The weight as the shortest text that reads back to the same value
    // ("%.1f" where that is exact).
    static String formatWeight(float weight);

  private:
    void writeProperties(const AreaBlock& block);

    Editor& editor;
    int currentBlock = -1;
};
