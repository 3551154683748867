/*
 * Reads input scripts and writes a run's output files. For a regular or missing target, Open uses
 * CreateBeside to make a temporary in the same folder. The run writes through stream(), and Close
 * renames the temporary over the target only after the stream closed without error. Standard
 * output and other kinds of file are written directly, with no temporary. An OutputFile destroyed
 * without Close deletes its temporary, so the target is never touched. Every failure prints one
 * "kravolt:" line on standard error.
 */
#include "records/run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "sdl/screenshot.h"

namespace fs = std::filesystem;

bool LoadScript(const std::string& path, Script& script) {
    const bool useStdin = path == "-";
    std::ifstream file;
    if (!useStdin) {
        file.open(path);
        std::error_code error;
        // Opening can succeed on a directory, so a directory is refused separately, with the same
        // message.
        if (!file || std::filesystem::is_directory(path, error)) {
            std::cerr << "kravolt: cannot read script " << path << "\n";
            return false;
        }
    }
    try {
        // ParseScript's errors already carry this name and the line number, so they are printed as
        // they are.
        script = ParseScript(useStdin ? std::cin : file, useStdin ? "stdin" : path);
    } catch (const ScriptError& e) {
        std::cerr << "kravolt: " << e.what() << "\n";
        return false;
    }
    return true;
}

namespace {

// The mode a new file gets. The mask can only be read by setting it for a
// moment, so it is read once, as the program starts and before it has threads
// that might make a file in that moment.
const mode_t kNewFileMode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}();

}  // namespace

int CreateBeside(const std::string& path, std::string& temporary) {
    temporary = path + ".XXXXXX";
    // mkstemp creates the file with mode 0600 and writes its unique suffix into the six X's, so
    // afterwards `temporary` holds the real name.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return -1;
    struct stat old {};
    // Copies only the permission bits, so a replaced file keeps its mode. Example: with a umask of
    // 022, a new file gets 0644.
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : kNewFileMode);
    return fd;
}

bool OutputFile::Open(const std::string& path) {
    if (path.empty()) return true;
    if (path == "-") {
        stream_ = &std::cout;
        return true;
    }
    path_ = path;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Only a regular file, or a path with nothing there yet, is replaced through a temporary.
    if (!fs::exists(status) || fs::is_regular_file(status)) {
        target_ = path;  // through a link, the file it names
        if (fs::exists(status))
            if (const fs::path real = fs::canonical(path, error); !error) target_ = real.string();
        std::string temporary;
        if (const int fd = CreateBeside(target_, temporary); fd >= 0) {
            // The descriptor is only a way to create the file. When CreateBeside fails, file_
            // stays closed and the check below reports it.
            close(fd);
            temporary_ = temporary;
            file_.open(temporary_, std::ios::binary | std::ios::trunc);
        }
    } else {
        file_.open(path, std::ios::binary);
    }
    if (!file_.is_open()) {
        std::cerr << "kravolt: cannot write " << path << "\n";
        return false;
    }
    stream_ = &file_;
    return true;
}

bool OutputFile::Close() {
    if (!stream_) return true;
    bool whole;
    if (stream_ == &std::cout) {
        whole = bool(std::cout.flush());
    } else {
        file_.close();  // fails when what was still buffered cannot be written
        whole = !file_.fail();
        // The temporary sits beside the target, so the rename stays within one filesystem and
        // swaps the file in a single step.
        if (whole && !temporary_.empty()) whole = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    // On any failure the temporary goes away and the old file is left as it was.
    if (!temporary_.empty() && !whole) unlink(temporary_.c_str());
    // With both cleared, the destructor does nothing and a second Close returns true.
    temporary_.clear();
    stream_ = nullptr;
    if (!whole) std::cerr << "kravolt: cannot write " << (path_.empty() ? "standard output" : path_) << "\n";
    return whole;
}

OutputFile::~OutputFile() {
    // A temporary is still recorded only when Open made one and Close never ran.
    if (temporary_.empty()) return;
    file_.close();
    unlink(temporary_.c_str());
}

bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (platform::SaveScreenshot(canvas, path, error)) return true;
    std::cerr << "kravolt: " << error << "\n";
    return false;
}
