#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <cstdlib>
#include <unistd.h>

namespace sdtest {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes away. `path()` ends in '/'.
class TempFolder final {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sdtest-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = std::string(made) + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string operator/(std::string_view name) const { return m_path + std::string(name); }

    /// Writes `contents` to `name` (relative to the folder), creating the folders on the way.
    std::string write(std::string_view name, std::string_view contents) const {
        std::string full = m_path + std::string(name);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return full;
    }

    /// The whole file, or "" when it cannot be read.
    static std::string read(const std::string& fullPath) {
        std::ifstream in(fullPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

} // namespace sdtest
