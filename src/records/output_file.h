#pragma once
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "records/script.h"

// Every file of ours is replaced whole: written beside its place under a
// temporary name, flushed to the disk, then renamed over it. A run cut short, a
// full disk or a crash leaves the file that was there, never half of a new one.

// Reads a script file ('-' = standard input). Prints one message on standard
// error and returns false when it cannot be read or has a bad line.
bool LoadScript(const std::string& path, Script& script);

// An output file of the run: '-' is standard output, an empty path is no output.
// A device or a pipe is written as it is.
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
    // Puts the file under the first of `names` (beside the opened path) that no
    // file holds yet, never replacing one. The name it took, or empty after a
    // message on standard error.
    std::string CloseUnderNewName(const std::vector<std::string>& names);

private:
    // Closes the stream; false when what it still held could not be written.
    bool Finish();
    bool Failed(const std::string& name);

    std::ofstream file_;
    std::ostream* stream_ = nullptr;
    std::string path_;       // as the user named it
    std::string target_;     // the file it names
    std::string temporary_;  // beside it, until Close
};

// Writes `text` as the whole of the file at `path`, making its folder when
// there is none. False with `error` ("cannot write PATH: why") when it could not.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error);

// Saves the canvas when `path` is set; false after a message on standard error.
bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path);
