#pragma once
// One named shader as a script wrote it, and its stages. The shader manager
// owns the definitions; shader resources copy what they need from them.
#include <memory>

#include "render/shader/ShaderTypes.h"

struct ShaderDefinitionStage : ShaderStageSettings {
    String texture;
    Array<String> animFrames;
    float animRate = 0.0f; // frames per second
    // Set by the parser from the stage's generators.
    bool requiresNormals = false;
    bool sphereLit = false;
};

struct ShaderDefinition : ShaderSettings {
    String name;
    Array<std::unique_ptr<ShaderDefinitionStage>> stages;
};

class Tokenizer;

// Reads the definitions of one script buffer, appending each to out with
// the next id. Definitions are appended as soon as their name is read, so a
// buffer that ends inside one keeps what was read of it.
void readShaderScript(Tokenizer& tokenizer, Array<std::unique_ptr<ShaderDefinition>>& out, int& nextId,
                      bool betterLighting);
