#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh directory under the system's temp folder, removed with everything
// in it when the object goes away. `path()` ends with '/'.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tessary-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path_ = std::string(made ? made : tmpl.c_str()) + "/";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  // Writes `data` to path()/name, creating folders on the way.
  void put(std::string_view name, std::string_view data) const {
    std::filesystem::path p(path_ + std::string(name));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  [[nodiscard]] std::string get(std::string_view name) const {
    std::ifstream in(path_ + std::string(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string path_;
};

}  // namespace testing_support
