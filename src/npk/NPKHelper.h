#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace eng {
class Texture;
}

// Puts pictures from the game's resource package into the engine's texture
// cache, under the full path of the file they stand for, before anything
// else loads them. Every later sprite, sprite-frame sheet or skeleton that
// names the same path then finds the texture in the cache and never reads
// the file on disk. The file must still exist on the search paths: its path
// is resolved first, only its content comes from the package.
//
// The package is the file "quillon" in the writable directory, opened with
// the build's package key. Entities are named by file name only, so
// "UI/uiwood1.png" is the entity "uiwood1.png". Every call opens, reads and
// closes the package afresh. No state; main thread only.
class NPKHelper {
 public:
  // Bytes read out of the package; the caller owns them. Null data (and a
  // size of 0) when nothing could be read.
  struct Buffer {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    explicit operator bool() const { return data != nullptr; }
  };

  // The file name of the package inside the writable directory.
  static constexpr const char* kPackageName = "quillon";

  // The texture of the picture at `path`, taken from the cache when it is
  // already there (the package is then not read), else decoded from the
  // package entity of the same file name and added to the cache under the
  // picture's full path. Null when the file is not on the search paths or
  // the package, its entity or the picture cannot be read; the cache is
  // then unchanged.
  static eng::Texture* AddImage(const std::string& path);

  // Reads the entity named after the last component of `path`.
  static Buffer ReadEntity(const std::string& path, const std::string& packagePath, const int32_t* key);

  // Opens the package, reads the named entity (case-insensitive) and closes
  // the package again. Null for a null key, an empty package path or name,
  // a package that does not open (silently), an absent entity or a failed
  // read (both logged).
  static Buffer ReadEntityReal(const std::string& packagePath, const int32_t* key, const std::string& entityName);

  // The part of `path` after its last '/' or '\'; the whole path when it has
  // neither; empty for an empty path or one that ends in a separator.
  static std::string GetEntityNameFromFileFullPath(const std::string& path);

  // The package's path: the writable directory followed by "quillon".
  static std::string PackagePath();
};
