/*
 * Opens the run's input and output files from command-line paths, printing each failure as one
 * "kravolt:" line on standard error and leaving the exit code to the caller. LoadScript parses a
 * script from a file or standard input. OutputFile points its stream at standard output, at a
 * file, or at nothing. SaveScreenshotIfAsked writes the canvas only when a path is given.
 */
#include "app/run_files.h"

#include <filesystem>
#include <iostream>

#include "platform/screenshot.h"

bool LoadScript(const std::string& path, Script& script) {
    const bool useStdin = path == "-";
    std::ifstream file;
    if (!useStdin) {
        file.open(path);
        std::error_code error;
        // Opening a directory can succeed as a stream, so it is tested on its own; the error_code
        // form keeps is_directory from throwing.
        if (!file || std::filesystem::is_directory(path, error)) {
            std::cerr << "kravolt: cannot read script " << path << "\n";
            return false;
        }
    }
    try {
        // If ParseScript throws, the assignment never happens and `script` keeps whatever it held
        // before.
        script = ParseScript(useStdin ? std::cin : file, useStdin ? "stdin" : path);
    } catch (const ScriptError& e) {
        std::cerr << "kravolt: " << e.what() << "\n";
        return false;
    }
    return true;
}

bool OutputFile::Open(const std::string& path) {
    // An empty path leaves stream_ null, which callers read as no output, and it still counts as
    // success.
    if (path.empty()) return true;
    if (path == "-") {
        stream_ = &std::cout;
        return true;
    }
    // Binary mode writes what is streamed byte for byte, with no line-end translation.
    file_.open(path, std::ios::binary);
    if (!file_) {
        std::cerr << "kravolt: cannot write " << path << "\n";
        return false;
    }
    stream_ = &file_;
    return true;
}

bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (platform::SaveScreenshot(canvas, path, error)) return true;
    std::cerr << "kravolt: " << error << "\n";
    return false;
}
