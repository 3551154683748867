#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "records/script.h"
#include "platform/canvas.h"

// Reads a script file ('-' = standard input). Prints one message on standard
// error and returns false when it cannot be read or has a bad line.
bool LoadScript(const std::string& path, Script& script);

// A new, empty file beside `path` under a unique name, with the mode of the file
// at `path` or, when there is none, the mode a new file gets: the first half of
// replacing a file whole. Its descriptor, or -1 with errno set.
int CreateBeside(const std::string& path, std::string& temporary);

// An output file of the run: '-' is standard output, an empty path is no output.
// A file is written beside its place under a temporary name and renamed over it
// by Close once whole, so a run cut short or a full disk never leaves half a
// file, and never costs the file that was there before. A device or a pipe is
// written as it is.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // a file never closed is not put in place

    // False after a message on standard error when the file cannot be created.
    bool Open(const std::string& path);
    std::ostream* stream() { return stream_; }
    // Puts the file in place. False after a message on standard error when it
    // could not be written whole; the file that was there stays as it was.
    bool Close();

private:
    std::ofstream file_;
    std::ostream* stream_ = nullptr;
    std::string path_;       // as the user named it
    std::string target_;     // the file it names
    std::string temporary_;  // beside it, until Close
};

// Saves the canvas when `path` is set; false after a message on standard error.
bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path);
