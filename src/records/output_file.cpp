#include "records/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
        if (!file || std::filesystem::is_directory(path, error)) {
            std::cerr << "kravolt: cannot read script " << path << "\n";
            return false;
        }
    }
    try {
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

// A new, empty file beside `path` under a unique name, with the mode of the file
// at `path` or, when there is none, the mode a new file gets: the first half of
// replacing a file whole. Its descriptor, or -1 with errno set.
int CreateBeside(const std::string& path, std::string& temporary) {
    temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return -1;
    struct stat old {};
    fchmod(fd, stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : kNewFileMode);
    return fd;
}

// The second half: the closed temporary reaches the disk before it takes the
// name, so that a crash just after cannot leave the name on an empty file. With
// `replace` false a file already under the name is kept and the call fails with
// EEXIST, the temporary left for another name. 0, or the errno of the step that
// failed; the temporary is gone unless the name was taken.
int PutInPlace(const std::string& temporary, const std::string& target, bool replace) {
    int failure = 0;
    const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) failure = errno;
    if (fd >= 0) close(fd);
    if (!failure) {
        const bool placed = replace ? std::rename(temporary.c_str(), target.c_str()) == 0
                                    : link(temporary.c_str(), target.c_str()) == 0;
        if (!placed) failure = errno;
        if (!failure && !replace) unlink(temporary.c_str());
    }
    if (failure && !(failure == EEXIST && !replace)) unlink(temporary.c_str());
    return failure;
}

}  // namespace

bool OutputFile::Open(const std::string& path) {
    if (path.empty()) return true;
    if (path == "-") {
        stream_ = &std::cout;
        return true;
    }
    path_ = path;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status) || fs::is_regular_file(status)) {
        target_ = path;  // through a link, the file it names
        if (fs::exists(status))
            if (const fs::path real = fs::canonical(path, error); !error) target_ = real.string();
        std::string temporary;
        if (const int fd = CreateBeside(target_, temporary); fd >= 0) {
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

bool OutputFile::Finish() {
    if (stream_ == &std::cout) return bool(std::cout.flush());
    file_.close();  // fails when what was still buffered cannot be written
    return !file_.fail();
}

bool OutputFile::Failed(const std::string& name) {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    stream_ = nullptr;
    std::cerr << "kravolt: cannot write " << name << "\n";
    return false;
}

bool OutputFile::Close() {
    if (!stream_) return true;
    const std::string shown = path_.empty() ? "standard output" : path_;
    if (!Finish()) return Failed(shown);
    if (!temporary_.empty() && PutInPlace(temporary_, target_, true) != 0) {
        temporary_.clear();
        return Failed(shown);
    }
    temporary_.clear();
    stream_ = nullptr;
    return true;
}

std::string OutputFile::CloseUnderNewName(const std::vector<std::string>& names) {
    const fs::path folder = fs::path(path_).parent_path();
    if (!stream_) return "";
    if (!Finish() || temporary_.empty()) {
        Failed(path_);
        return "";
    }
    for (const std::string& name : names) {
        const std::string placed = (folder / name).string();
        const int failure = PutInPlace(temporary_, placed, false);
        if (failure == EEXIST) continue;
        temporary_.clear();
        stream_ = nullptr;
        if (failure == 0) return placed;
        break;
    }
    Failed(path_);
    return "";
}

OutputFile::~OutputFile() {
    if (temporary_.empty()) return;
    file_.close();
    unlink(temporary_.c_str());
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& error) {
    std::error_code made;
    fs::create_directories(fs::path(path).parent_path(), made);
    std::string temporary;
    const int fd = CreateBeside(path, temporary);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int failure = 0;  // the errno of the first step that failed
    for (std::size_t done = 0; !failure && done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote > 0)
            done += std::size_t(wrote);
        else if (wrote < 0 && errno != EINTR)
            failure = errno;
        else if (wrote == 0)
            failure = ENOSPC;
    }
    if (close(fd) != 0 && !failure) failure = errno;
    if (failure)
        unlink(temporary.c_str());
    else
        failure = PutInPlace(temporary, path, true);
    if (!failure) return true;
    error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
}

bool SaveScreenshotIfAsked(const TCanvas& canvas, const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (platform::SaveScreenshot(canvas, path, error)) return true;
    std::cerr << "kravolt: " << error << "\n";
    return false;
}
