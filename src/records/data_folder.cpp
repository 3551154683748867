#include "records/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string DataFolder(const char* name) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative value is to be ignored, as if it were unset.
    if (data && data[0] == '/') return (fs::path(data) / "kravolt" / name).string();
    if (home && home[0]) return (fs::path(home) / ".local" / "share" / "kravolt" / name).string();
    return "";
}
