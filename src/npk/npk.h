#pragma once
#include <cstddef>
#include <cstdint>

#include "npk_crypt.h"

// The resource package library: a procedural reader for "PACK" packages.
// A package is one file (or a region of one) holding named entities, each
// stored optionally zlib-compressed and optionally enciphered with TEA or
// XXTEA under a 128-bit key. Functions return 1 for success and a negative
// code for an error (pointer results: null; size results: 0), and every
// error is kept in g_npkError until the next one.
//
// A package owns its entities and their names; both live until
// npk_package_close. Everything is single-threaded: the callback, the file
// functions and the last error are process-wide, and every read moves the
// package's file position. (A long entity's read shares its reading and
// deciphering with one worker thread the library starts at the first such
// read and keeps; the worker touches nothing but that read's bytes and file,
// and is done with them when the read returns.)
//
// Everything read from a package is checked before use: a damaged or hostile
// file fails with -9 (not a valid package), -52 (not ready), -4 (short read),
// -30 (decompression) or -100 (memory), never with an out-of-bounds access.

struct NpkPackage;
struct NpkEntity;

using NPK_PACKAGE = NpkPackage*;
using NPK_ENTITY = NpkEntity*;

enum : int {
  NPK_SUCCESS = 1,
  NPK_ERROR_FileNotFound = -1,
  NPK_ERROR_FileOpenError = -2,
  NPK_ERROR_FileSaveError = -3,
  NPK_ERROR_FileReadError = -4,
  NPK_ERROR_PermissionDenied = -5,
  NPK_ERROR_ReadOnlyFile = -6,
  NPK_ERROR_FailToGetFiletime = -7,
  NPK_ERROR_NotValidFilename = -8,
  NPK_ERROR_NotValidPackage = -9,
  NPK_ERROR_CannotFindEntity = -10,
  NPK_ERROR_CannotCreateFile = -11,
  NPK_ERROR_PackageHasNoName = -12,
  NPK_ERROR_PackageHasNoVersion = -13,
  NPK_ERROR_ZeroFileSize = -14,
  NPK_ERROR_SameEntityName = -15,
  NPK_ERROR_FailToSetFiletime = -17,
  NPK_ERROR_NotValidEntity = -18,
  NPK_ERROR_NotValidEntityName = -20,
  NPK_ERROR_PackageAlreadyOpened = -25,
  NPK_ERROR_PackageNotOpened = -26,
  NPK_ERROR_SamePackageExists = -27,
  NPK_ERROR_BufferNotAllocated = -28,
  NPK_ERROR_BufferIsNull = -29,
  NPK_ERROR_FailToDecompress = -30,
  NPK_ERROR_BufferAlreadyAllocated = -31,
  NPK_ERROR_NonStaticPackage = -32,
  NPK_ERROR_NeedTeaKey = -33,
  NPK_ERROR_EntityIsNull = -40,
  NPK_ERROR_PackageIsNull = -41,
  NPK_ERROR_EntityIsNotInThePackage = -42,
  NPK_ERROR_CantReadCompressedEntityPartially = -43,
  NPK_ERROR_SourceStringIsNull = -44,
  NPK_ERROR_CopyStringToItself = -45,
  NPK_ERROR_FileAlreadyExists = -46,
  NPK_ERROR_NoEntityInPackage = -47,
  NPK_ERROR_InvalidAlignment = -48,
  NPK_ERROR_InvalidTeaKey = -50,
  NPK_ERROR_EntityIsNotReady = -51,
  NPK_ERROR_PackageIsNotReady = -52,
  NPK_ERROR_NotEnoughMemory = -100,
  NPK_ERROR_NotEnoughDiskSpace = -101,
  NPK_ERROR_CannotFindPackage = -103,
  NPK_ERROR_CancelByUser = -200,
  NPK_ERROR_UnsupportedVersion = -255,
};

// Entity flags.
enum : uint32_t {
  NPK_ENTITY_ENCRYPT_XXTEA = 0x10,
  NPK_ENTITY_ENCRYPT_TEA = 0x100,
  NPK_ENTITY_COMPRESS_ZLIB = 0x1000,
  // With NPK_ENTITY_ENCRYPT_TEA: TEA was applied after compression.
  NPK_ENTITY_REVERSE = 0x100000,
};

// The kinds of data a progress callback reports.
enum : int {
  NPK_PROCESSTYPE_ENTITYHEADER = 1,   // the entity table
  NPK_PROCESSTYPE_ENTITY = 2,         // an entity's stored bytes
  NPK_PROCESSTYPE_PACKAGEHEADER = 3,  // the 24-byte header
};

// Package layout constants.
constexpr int kNpkMinVersion = 24;
constexpr int kNpkHeaderSize = 24;
constexpr int kNpkRecordSize = 28;
constexpr int kNpkBucketCount = 257;
constexpr int kNpkListLookupLimit = 256;  // more entities than this: buckets
constexpr int kNpkMaxNameLength = 512;    // lookup names must be shorter
constexpr int64_t kNpkMaxEntitySize = 64LL * 1024 * 1024;
constexpr int64_t kNpkMaxTableSize = 64LL * 1024 * 1024;
constexpr int64_t kNpkMaxDeflateRatio = 1032;
constexpr int kNpkSmallEntity = 256;  // compressed entities below: stored plain
// Compressed entities whose stored bytes are deciphered before inflating,
// with at least this many stored bytes, are read and deciphered with the
// worker thread's help while the reading thread inflates.
constexpr size_t kNpkOverlapMinimum = 32 * 1024;

// The last error; success does not reset it.
extern int g_npkError;
// The key of the game's package, a setting of the build.
extern int32_t g_npkKeyAry[4];

// Stores code in g_npkError and returns it.
int npk_error(int code);
const char* npk_error_to_str(int code);

// Opens a package file read-only. key (four words) is copied and must not be
// null. Returns the package or null.
NPK_PACKAGE npk_package_open(const char* filename, const int32_t* key);
// Opens a package that starts offset bytes into a file the caller opened;
// size is the package's size. The descriptor stays open on close. name is
// what the progress callback reports.
NPK_PACKAGE npk_package_open_with_fd(const char* name, int fd, long offset, long size, const int32_t* key);
int npk_package_close(NPK_PACKAGE package);

// Case-insensitive lookup; backslashes in name count as slashes.
NPK_ENTITY npk_package_get_entity(NPK_PACKAGE package, const char* name);
NPK_ENTITY npk_package_get_first_entity(NPK_PACKAGE package);
NPK_ENTITY npk_entity_next(NPK_ENTITY entity);
int npk_package_get_entity_count(NPK_PACKAGE package);

// Adds an entity made by npk_entity_alloc; the package takes it over.
// A name already in the package gives -15.
int npk_package_add_entity(NPK_PACKAGE package, NPK_ENTITY entity);
// Frees every entity of the package.
int npk_package_remove_all_entity(NPK_PACKAGE package);

// A fresh entity (flags NPK_ENTITY_REVERSE) not yet in any package, or null.
NPK_ENTITY npk_entity_alloc(const char* name);
// Frees an entity that was never added to a package; -42 for one that was.
int npk_entity_free(NPK_ENTITY entity);

const char* npk_entity_get_name(NPK_ENTITY entity);
// The unpacked size (what npk_entity_read writes).
size_t npk_entity_get_size(NPK_ENTITY entity);
size_t npk_entity_get_packed_size(NPK_ENTITY entity);
size_t npk_entity_get_offset(NPK_ENTITY entity);
int npk_entity_get_current_flag(NPK_ENTITY entity, int* flag);
// True when the file already holds all of the entity's stored bytes; false
// (with -51) while the package is still being written.
bool npk_entity_is_ready(NPK_ENTITY entity);

// Fills buffer, which must hold npk_entity_get_size bytes, with the entity's
// readable bytes. Returns 1, or 0 on error (buffer contents then unspecified).
int npk_entity_read(NPK_ENTITY entity, void* buffer);
// Copies size readable bytes from offset of a plain or enciphered (not
// compressed) entity. A range outside the entity gives -4.
int npk_entity_read_partial(NPK_ENTITY entity, void* buffer, size_t offset, size_t size);

// Frees *dst and replaces it with a copy of src.
int npk_alloc_copy_string(char** dst, const char* src);
// Seconds since 1970 for a file time (100-ns ticks since 1601).
int64_t npk_filetime_to_unixtime(int64_t filetime);

// Progress callback: called as (0, kind, name, done, total) before every
// chunk of a read and once when all bytes are in; returning 0 cancels the
// read with -200. chunk <= 0 means one call per read.
using NPK_CALLBACK = int (*)(int op, int kind, const char* name, size_t done, size_t total);
int npk_enable_callback(NPK_CALLBACK fn, long chunk);
int npk_disable_callback();

// Only set a flag: the package lock is empty in this build.
int npk_enable_criticalsection();
int npk_disable_criticalsection();
bool npk_criticalsection_enabled();

// Replaceable file functions (null restores the system's). A replacement
// open gets mode "rb+" for reading and "wb+" for writing and returns a
// descriptor, or a negative value (errno ENOENT meaning no such file).
using NPK_OPEN_FUNC = int (*)(const char* path, const char* mode);
using NPK_CLOSE_FUNC = int (*)(int fd);
using NPK_READ_FUNC = long (*)(int fd, void* buf, size_t count);
using NPK_WRITE_FUNC = long (*)(int fd, const void* buf, size_t count);
using NPK_SEEK_FUNC = long (*)(int fd, long offset, int whence);
using NPK_TELL_FUNC = long (*)(int fd);
using NPK_REWIND_FUNC = void (*)(int fd);
using NPK_COMMIT_FUNC = int (*)(int fd);
void npk_io_open_func(NPK_OPEN_FUNC fn);
void npk_io_close_func(NPK_CLOSE_FUNC fn);
void npk_io_read_func(NPK_READ_FUNC fn);
void npk_io_write_func(NPK_WRITE_FUNC fn);
void npk_io_seek_func(NPK_SEEK_FUNC fn);
void npk_io_tell_func(NPK_TELL_FUNC fn);
void npk_io_rewind_func(NPK_REWIND_FUNC fn);
void npk_io_commit_func(NPK_COMMIT_FUNC fn);

namespace npk_detail {

// Sets the smallest stored size read with a worker thread (0: every
// compressed, enciphered entity; SIZE_MAX: none). Returns the previous one.
// For tests and benchmarks.
size_t setOverlapMinimum(size_t storedBytes);

}  // namespace npk_detail
