#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "app/script.h"
#include "platform/canvas.h"

// Reads a script file ('-' = standard input). Prints one message on standard
// error and returns false when it cannot be read or has a bad line.
bool LoadScript(const std::string& path, Script& script);

// An output file of the run: '-' is standard output, an empty path is no output.
class OutputFile {
public:
    // False after a message on standard error when the file cannot be created.
    bool Open(const std::string& path);
    std::ostream* stream() { return stream_; }

private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
};

// Saves the canvas when `path` is set; false after a message on standard error.
bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path);
