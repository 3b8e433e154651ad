// npkpack: builds a resource package from files.
//
//   npkpack -o OUT [-C DIR] [-v VERSION] [--key W0,W1,W2,W3] [--flat]
//           [--mode MODE] FILE... [--mode MODE] FILE...
//
// MODE applies to the files after it and is a set of letters: z compresses
// with zlib, t enciphers with TEA before compression, T with TEA after it,
// x with XXTEA; "-" stores the bytes as they are. The default mode is "zx".
// Files are read relative to DIR; entities are named by their relative path
// with slashes, or by the file name alone with --flat.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NpkWriter.h"
#include "npk.h"

namespace {

int usage(const char* message) {
  std::fprintf(stderr, "npkpack: %s\n", message);
  std::fprintf(stderr,
               "usage: npkpack -o OUT [-C DIR] [-v VERSION] [--key W0,W1,W2,W3] [--flat]\n"
               "               [--mode z|t|T|x|-] FILE...\n");
  return 2;
}

bool parseMode(const std::string& mode, uint32_t& flags) {
  flags = 0;
  if (mode == "-") return true;
  for (char c : mode) {
    switch (c) {
      case 'z':
        flags |= NPK_ENTITY_COMPRESS_ZLIB;
        break;
      case 't':
        flags |= NPK_ENTITY_ENCRYPT_TEA;
        break;
      case 'T':
        flags |= NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_REVERSE;
        break;
      case 'x':
        flags |= NPK_ENTITY_ENCRYPT_XXTEA;
        break;
      default:
        return false;
    }
  }
  // t and T together would be ambiguous.
  return !(mode.find('t') != std::string::npos && mode.find('T') != std::string::npos);
}

bool parseKey(const std::string& text, std::array<int32_t, 4>& key) {
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    size_t comma = text.find(',', pos);
    if ((i < 3) != (comma != std::string::npos)) return false;
    std::string word = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return false;
    key[i] = static_cast<int32_t>(static_cast<uint32_t>(v));
    pos = comma + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, baseDir = ".";
  npkpack::PackageOptions options;
  bool flat = false;
  uint32_t flags = NPK_ENTITY_COMPRESS_ZLIB | NPK_ENTITY_ENCRYPT_XXTEA;
  std::vector<npkpack::EntitySource> entities;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The option's value, or null when the command line ends first.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "-o") {
      const char* v = value();
      if (!v) return usage("-o needs a file");
      output = v;
    } else if (arg == "-C") {
      const char* v = value();
      if (!v) return usage("-C needs a directory");
      baseDir = v;
    } else if (arg == "-v") {
      const char* v = value();
      char* end = nullptr;
      long version = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *end != '\0' || version < kNpkMinVersion || version > 0x7FFFFFFF)
        return usage("-v needs a version of at least 24");
      options.version = static_cast<int>(version);
    } else if (arg == "--key") {
      const char* v = value();
      if (!v || !parseKey(v, options.key)) return usage("--key needs four words W0,W1,W2,W3");
    } else if (arg == "--mode") {
      const char* v = value();
      if (!v || !parseMode(v, flags)) return usage("--mode takes letters z, t, T, x or '-'");
    } else if (arg == "--flat") {
      flat = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage(("unknown option " + arg).c_str());
    } else {
      std::string path = baseDir + "/" + arg;
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "npkpack: cannot read %s\n", path.c_str());
        return 1;
      }
      npkpack::EntitySource source;
      source.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (in.bad()) {
        std::fprintf(stderr, "npkpack: cannot read %s\n", path.c_str());
        return 1;
      }
      source.name = arg;
      if (flat) {
        size_t slash = source.name.find_last_of("/\\");
        if (slash != std::string::npos) source.name = source.name.substr(slash + 1);
      }
      source.flags = flags;
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0) source.fileTime = npkpack::unixToFileTime(st.st_mtime);
      entities.push_back(std::move(source));
    }
  }
  if (output.empty()) return usage("no output file (-o)");

  std::vector<uint8_t> bytes;
  std::string error;
  if (!npkpack::buildPackage(entities, options, bytes, error) || !npkpack::writeFileAtomically(output, bytes, error)) {
    std::fprintf(stderr, "npkpack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
