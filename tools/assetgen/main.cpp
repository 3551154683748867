// Writes the game's sound effects and music into one folder:
//   kv_assetgen OUTPUT_DIR
// The output depends on nothing but this program, so every build writes the
// same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "effects.h"
#include "midi.h"
#include "pieces.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_assetgen OUTPUT_DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const Effect& effect : Effects()) {
            synth::Signal s = effect.make();
            synth::Normalise(s, !effect.loops);
            synth::WriteWav((dir / effect.file).string(), s);
        }
        for (const midi::Piece& piece : Pieces()) midi::Write((dir / piece.file).string(), piece);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kv_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
