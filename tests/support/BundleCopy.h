#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace zktest {

// Copies the tree's built bundle for a test that spoils one of its files. Other tests running at
// the same time may leave their settings log in that bundle (written through a temporary file
// that is renamed away), so an entry that vanishes between listing and copying is passed over
// rather than failing the copy. Returns false only when the copy itself could not be made.
inline bool copyBundle(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    fs::recursive_directory_iterator it(from, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        const fs::path target = fs::path(to) / fs::relative(it->path(), from, ec);
        if (ec) return false;
        std::error_code entryError;
        if (it->is_directory(entryError)) {
            fs::create_directories(target, entryError);
            if (entryError) return false;
            continue;
        }
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, entryError);
        if (entryError && fs::exists(it->path())) return false;
    }
    return true;
}

}  // namespace zktest
