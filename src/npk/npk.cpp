#include "npk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// Written through npk_error on failure. A successful call leaves the older code standing, so this
// is worth reading only after a call has reported a failure.
int g_npkError = 0;

namespace {

// One table record in memory. It is filled field by field from little-endian bytes and never
// copied over as a whole, so the padding of this struct does not matter to the file format.
struct EntityRecord {
  // Counted from the package's base, not from the start of the descriptor's file.
  uint32_t offset = 0;
  uint32_t size = 0;          // stored bytes in the file
  uint32_t originalSize = 0;  // bytes after reading
  uint32_t flag = 0;
  int64_t modified = 0;
  uint16_t nameLength = 0;
  uint16_t reserved = 0;
};

// The two ends of one hash chain. A chain keeps the order in which entities were added and owns
// nothing; the entities are freed through the package's main list.
struct Bucket {
  NpkEntity* first = nullptr;
  NpkEntity* last = nullptr;
};

// Process-wide settings: the progress callback and the file functions.
NPK_CALLBACK g_callback = nullptr;
// Bytes read between two progress calls; 0 or less means the whole read is one step.
long g_callbackChunk = 0;
bool g_criticalSection = false;

std::atomic<size_t> g_overlapMinimum{kNpkOverlapMinimum};

// Only a leading 'w' in the mode matters. The "rb+" that npk_package_open passes therefore opens
// read-only, which lets a package be opened where the process has no write permission.
int systemOpen(const char* path, const char* mode) {
  int flags = (mode && mode[0] == 'w') ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDONLY;
  // Without blocking: a named pipe in the package's place would otherwise
  // hold the open until something writes to it, at every start. Only a
  // regular file is a package.
  const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return fd;
  struct stat st {};
  // The check is made on the open descriptor and not on the path, so what is tested is the very
  // file that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after the close, which may itself change errno. With EINVAL, npk_package_open reports an
    // open error and not a missing file.
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
int systemClose(int fd) {
  return ::close(fd);
}
// May deliver fewer bytes than asked for, like read itself; readFully does the repeating, so a
// replacement function may do the same.
long systemRead(int fd, void* buf, size_t count) {
  return static_cast<long>(::read(fd, buf, count));
}
long systemWrite(int fd, const void* buf, size_t count) {
  return static_cast<long>(::write(fd, buf, count));
}
long systemSeek(int fd, long offset, int whence) {
  return static_cast<long>(::lseek(fd, static_cast<off_t>(offset), whence));
}
long systemTell(int fd) {
  return static_cast<long>(::lseek(fd, 0, SEEK_CUR));
}
void systemRewind(int fd) {
  ::lseek(fd, 0, SEEK_SET);
}
int systemCommit(int fd) {
  return ::fsync(fd);
}

NPK_OPEN_FUNC g_open = systemOpen;
NPK_CLOSE_FUNC g_close = systemClose;
NPK_READ_FUNC g_read = systemRead;
NPK_WRITE_FUNC g_write = systemWrite;
NPK_SEEK_FUNC g_seek = systemSeek;
NPK_TELL_FUNC g_tell = systemTell;
NPK_REWIND_FUNC g_rewind = systemRewind;
NPK_COMMIT_FUNC g_commit = systemCommit;

}  // namespace

// An entity sits in two lists at once: the package's list in order of addition, and the chain of
// its name's bucket. A null owner means it is free-standing and the caller has to free it; once
// owner is set, the package does.
struct NpkEntity {
  EntityRecord info;
  // Starts as a copy of info.flag and is what npk_entity_get_current_flag returns. Reading goes by
  // info.flag, which describes the bytes in the file.
  uint32_t currentFlag = 0;
  char* name = nullptr;
  NpkPackage* owner = nullptr;
  NpkEntity* prev = nullptr;
  NpkEntity* next = nullptr;
  NpkEntity* prevInBucket = nullptr;
  NpkEntity* nextInBucket = nullptr;
};

struct NpkPackage {
  // The header as read; entityCount counts the entities linked so far.
  char signature[4] = {};
  // Decides layout and cipher. Up to 26 the table lies behind the data and runs to the end of the
  // package; above 26 it comes before the data. From 26 on the table is enciphered with XXTEA,
  // before that with TEA.
  int32_t version = 0;
  int32_t entityCount = 0;
  int32_t tableOffset = 0;
  int32_t dataOffset = 0;
  int32_t reserved = 0;

  int fd = -1;
  // A copy of four 32-bit words, so the caller's array has to hold at least four but may go away
  // once the open returns.
  int32_t key[4] = {};
  NpkEntity* first = nullptr;
  NpkEntity* last = nullptr;
  NpkEntity* lastFound = nullptr;
  Bucket* buckets = nullptr;  // kNpkBucketCount heads
  // Turns true when the count passes the limit for plain list walks. The chains are kept up from
  // the first entity on, so the switch needs no rebuilding.
  bool useBuckets = false;
  // True when the descriptor came from the caller; closing the package then leaves it open.
  bool userFd = false;
  // Where the package begins within the descriptor's file, so a package can lie inside a larger
  // file. It is 0 for one opened by path.
  int64_t base = 0;
  int64_t size = 0;      // package size: file size, or the size given with a descriptor
  char* name = nullptr;  // path or caller's name, for progress reports
};

namespace {

// Put together byte by byte, so neither the alignment of p nor the byte order of the machine
// matters. The bytes 18 01 00 00 (hex) give 0x118, which is 280.
uint32_t loadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t loadI32(const uint8_t* p) {
  return static_cast<int32_t>(loadU32(p));
}
uint16_t loadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Folds A to Z only, whatever the locale; bytes of multi-byte characters pass through and have to
// match exactly.
char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names of different length part at the shorter one's terminator, so neither string is read past
// its end.
bool sameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (asciiLower(*a) != asciiLower(*b)) return false;
    if (*a == '\0') return true;
  }
}

// Adler-32 over the lower-cased name, reduced to a bucket index.
unsigned bucketOf(const char* name) {
  // This must fold case just as sameNameIgnoringCase does: names that compare equal have to share
  // a bucket, or the chain lookup would miss them. For "A" as for "a" the sums are a = 1 + 97 = 98
  // and b = 98, so the value before the final modulo is 98 x 65536 + 98 = 6422626.
  uint32_t a = 1, b = 0;
  for (const char* p = name; *p; ++p) {
    a = (a + static_cast<unsigned char>(asciiLower(*p))) % 65521u;
    b = (b + a) % 65521u;
  }
  uint32_t value = (b << 16) | a;
  return value % kNpkBucketCount;
}

// Reads exactly count bytes unless the file ends or fails first.
size_t readFully(int fd, uint8_t* buf, size_t count) {
  size_t done = 0;
  while (done < count) {
    long n = g_read(fd, buf + done, count - done);
    // An interrupted read has moved no bytes and is simply repeated. A result of 0 is the end of
    // the file and ends the loop with a short count.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Judges by errno, which lowRead clears before each read. Without that, a file that merely ends
// too early could be reported as a permission problem left over from some older call.
int shortReadError() {
  return npk_error((errno == EACCES || errno == EPERM) ? NPK_ERROR_PermissionDenied : NPK_ERROR_FileReadError);
}

// Every read of the library goes through here, so the progress callback sees
// each one and can cancel it.
int lowRead(int fd, uint8_t* buf, size_t count, int kind, const char* name) {
  errno = 0;
  if (!g_callback) {
    if (readFully(fd, buf, count) != count) return shortReadError();
    return NPK_SUCCESS;
  }
  // With count 10000 and a chunk of 4096 the callback sees 0, 4096 and 8192 before the three
  // reads, then 10000 after the last. An empty read skips the loop and gets just the closing call.
  size_t chunk = g_callbackChunk > 0 ? static_cast<size_t>(g_callbackChunk) : count;
  if (chunk == 0) chunk = 1;
  size_t done = 0;
  while (done < count) {
    if (g_callback(0, kind, name, done, count) == 0) return npk_error(NPK_ERROR_CancelByUser);
    size_t n = count - done < chunk ? count - done : chunk;
    errno = 0;
    if (readFully(fd, buf + done, n) != n) return shortReadError();
    done += n;
  }
  // The closing report, with done equal to count. A 0 returned even here turns the finished read
  // into a cancelled one.
  if (g_callback(0, kind, name, done, count) == 0) return npk_error(NPK_ERROR_CancelByUser);
  return NPK_SUCCESS;
}

// Success means that the file function reports exactly the position asked for. This also catches a
// position that does not fit into a long.
bool seekTo(int fd, int64_t position) {
  return position >= 0 && g_seek(fd, static_cast<long>(position), SEEK_SET) == position;
}

// Memory comes from calloc with the object constructed in place, so it has to be released by an
// explicit destructor call and free, as npk_package_close does, never by delete. Null means out of
// memory; recording the error is left to the caller.
NpkPackage* allocPackage(const int32_t* key) {
  void* mem = std::calloc(1, sizeof(NpkPackage));
  if (!mem) return nullptr;
  auto* package = new (mem) NpkPackage();
  void* buckets = std::calloc(kNpkBucketCount, sizeof(Bucket));
  if (!buckets) {
    package->~NpkPackage();
    std::free(mem);
    return nullptr;
  }
  package->buckets = static_cast<Bucket*>(buckets);
  std::memcpy(package->key, key, sizeof(package->key));
  return package;
}

// Does not unlink, so no list may be walked through the entity afterwards. A null name is fine,
// which lets half-built entities be dropped here too.
void freeEntity(NpkEntity* entity) {
  std::free(entity->name);
  entity->~NpkEntity();
  std::free(entity);
}

void freeAllEntities(NpkPackage* package) {
  NpkEntity* e = package->first;
  while (e) {
    // Taken before the entity is freed, because the link lives inside it.
    NpkEntity* next = e->next;
    freeEntity(e);
    e = next;
  }
  package->first = package->last = package->lastFound = nullptr;
  for (int i = 0; i < kNpkBucketCount; ++i) package->buckets[i] = Bucket{};
  package->entityCount = 0;
  package->useBuckets = false;
}

// Takes ownership of the entity, which must have a name, since the name picks the bucket.
// Duplicates are not looked for here; npk_package_add_entity does that before calling.
void appendEntity(NpkPackage* package, NpkEntity* entity) {
  entity->owner = package;
  entity->prev = package->last;
  entity->next = nullptr;
  if (package->last)
    package->last->next = entity;
  else
    package->first = entity;
  package->last = entity;

  Bucket& bucket = package->buckets[bucketOf(entity->name)];
  entity->prevInBucket = bucket.last;
  entity->nextInBucket = nullptr;
  if (bucket.last)
    bucket.last->nextInBucket = entity;
  else
    bucket.first = entity;
  bucket.last = entity;

  package->lastFound = entity;
  ++package->entityCount;
  if (package->entityCount > kNpkListLookupLimit) package->useBuckets = true;
}

NpkEntity* allocEntity() {
  void* mem = std::calloc(1, sizeof(NpkEntity));
  return mem ? new (mem) NpkEntity() : nullptr;
}

// The sizes of one record are consistent enough to read the entity without
// going out of bounds or allocating without limit.
bool recordIsSane(const EntityRecord& r) {
  // Widened to 64 bits so that the product with the deflate ratio below cannot overflow.
  const int64_t stored = r.size, unpacked = r.originalSize;
  // Callers allocate a buffer of the unpacked size on the strength of this record, so the limit
  // holds before anyone asks for the size.
  if (unpacked > kNpkMaxEntitySize) return false;
  // zlib's worst-case growth of incompressible data stays well inside 1/256.
  if (stored > kNpkMaxEntitySize + kNpkMaxEntitySize / 256) return false;
  if (r.flag & NPK_ENTITY_COMPRESS_ZLIB) {
    // Small entities are stored as they are; the copy must not run past
    // the stored bytes.
    if (unpacked < kNpkSmallEntity) return stored >= unpacked;
    return unpacked <= stored * kNpkMaxDeflateRatio;
  }
  // Plain bytes are read straight into the caller's buffer of the unpacked
  // size, so the two must agree.
  return stored == unpacked;
}

// Reads the header and the entity table of a package whose fd, base and
// size are set. Returns 1 or the error code.
int readPackage(NpkPackage* package) {
  // A package shorter than its header, or than its announced data offset further down, is reported
  // as not ready; contradictory header values are reported as not valid.
  if (package->size < kNpkHeaderSize) return npk_error(NPK_ERROR_PackageIsNotReady);
  if (!seekTo(package->fd, package->base)) return npk_error(NPK_ERROR_FileReadError);

  uint8_t header[kNpkHeaderSize];
  int rc = lowRead(package->fd, header, sizeof(header), NPK_PROCESSTYPE_PACKAGEHEADER, package->name);
  if (rc != NPK_SUCCESS) return rc;
  if (std::memcmp(header, "PACK", 4) != 0) return npk_error(NPK_ERROR_NotValidPackage);
  std::memcpy(package->signature, header, 4);
  package->version = loadI32(header + 4);
  // Kept apart from package->entityCount, which appendEntity raises one by one. The package's
  // count thus matches its list even when the loop below stops halfway.
  const int32_t count = loadI32(header + 8);
  package->tableOffset = loadI32(header + 12);
  package->dataOffset = loadI32(header + 16);
  package->reserved = loadI32(header + 20);
  package->entityCount = 0;
  if (package->version < kNpkMinVersion) return npk_error(NPK_ERROR_UnsupportedVersion);
  if (count < 0 || package->tableOffset < kNpkHeaderSize) return npk_error(NPK_ERROR_NotValidPackage);

  int64_t tableLength = 0;
  if (package->version <= 26) {
    // The table runs from its offset to the end of the package.
    if (package->tableOffset > package->size) return npk_error(NPK_ERROR_NotValidPackage);
    // With a package of 1000 bytes and a table offset of 900, the table is the last 100 bytes.
    tableLength = package->size - package->tableOffset;
    if (!seekTo(package->fd, package->base + package->tableOffset)) return npk_error(NPK_ERROR_FileReadError);
  } else {
    // The table follows the header and ends where the data begins.
    if (package->dataOffset > package->size) return npk_error(NPK_ERROR_PackageIsNotReady);
    if (package->dataOffset < package->tableOffset) return npk_error(NPK_ERROR_NotValidPackage);
    tableLength = int64_t(package->dataOffset) - package->tableOffset;
  }
  // Every record takes at least kNpkRecordSize bytes, even with an empty name, so the division
  // bounds count without a product that might overflow. It comes before the table is allocated.
  if (tableLength > kNpkMaxTableSize || count > tableLength / kNpkRecordSize)
    return npk_error(NPK_ERROR_NotValidPackage);

  const size_t length = static_cast<size_t>(tableLength);
  // malloc of 0 bytes may return null, which would look like a lack of memory, so an empty table
  // still asks for one byte.
  auto* table = static_cast<uint8_t*>(std::malloc(length ? length : 1));
  if (!table) return npk_error(NPK_ERROR_NotEnoughMemory);
  rc = lowRead(package->fd, table, length, NPK_PROCESSTYPE_ENTITYHEADER, package->name);
  if (rc != NPK_SUCCESS) {
    std::free(table);
    return rc;
  }
  // The table is deciphered as one run before any record is parsed, because records vary in length
  // and do not line up with cipher blocks. The key is not checked at this step; a wrong one shows
  // up as implausible records in the loop below.
  if (package->version >= 26)
    xxtea_decode_buffer(table, length, package->key, true);
  else
    tea_decode_buffer(table, length, package->key, package->version >= 25);

  size_t pos = 0;
  rc = NPK_SUCCESS;
  for (int32_t i = 0; i < count; ++i) {
    // pos never exceeds length, so the subtraction cannot wrap. Once this test has passed, taking
    // off kNpkRecordSize in the name check further down cannot wrap either.
    if (length - pos < static_cast<size_t>(kNpkRecordSize)) {
      rc = npk_error(NPK_ERROR_NotValidPackage);
      break;
    }
    const uint8_t* rec = table + pos;
    EntityRecord r;
    r.offset = loadU32(rec);
    r.size = loadU32(rec + 4);
    r.originalSize = loadU32(rec + 8);
    r.flag = loadU32(rec + 12);
    r.modified = static_cast<int64_t>(uint64_t(loadU32(rec + 16)) | uint64_t(loadU32(rec + 20)) << 32);
    r.nameLength = loadU16(rec + 24);
    r.reserved = loadU16(rec + 26);
    // Data lies below the table in these versions; anything else means the
    // table was deciphered with the wrong key. An empty entity may end, and
    // so begin, right where the table does (the builder puts an empty last
    // entity there).
    if (package->version <= 26 &&
        uint64_t(r.offset) + uint64_t(r.size) > static_cast<uint64_t>(uint32_t(package->tableOffset))) {
      rc = npk_error(NPK_ERROR_InvalidTeaKey);
      break;
    }
    if (length - pos - kNpkRecordSize < r.nameLength || !recordIsSane(r)) {
      rc = npk_error(NPK_ERROR_NotValidPackage);
      break;
    }
    NpkEntity* entity = allocEntity();
    char* name = static_cast<char*>(std::malloc(size_t(r.nameLength) + 1));
    // Both allocations are made before the test, so one branch cleans up whichever of them
    // succeeded.
    if (!entity || !name) {
      std::free(name);
      if (entity) freeEntity(entity);
      rc = npk_error(NPK_ERROR_NotEnoughMemory);
      break;
    }
    std::memcpy(name, rec + kNpkRecordSize, r.nameLength);
    // The table stores names without a terminator, while every comparison and bucketOf rely on
    // one.
    name[r.nameLength] = '\0';
    entity->info = r;
    entity->currentFlag = r.flag;
    entity->name = name;
    appendEntity(package, entity);
    // Records follow each other without padding: after a record named "uiwood1.png" the next
    // begins kNpkRecordSize + 11 bytes on.
    pos += kNpkRecordSize + size_t(r.nameLength);
  }
  // Reached on success and on every break alike. Entities linked before a failure stay in the
  // package, and the opening function frees them by closing it.
  std::free(table);
  return rc;
}

// Needs a non-null string. The copy belongs to the caller and is released with free; null means
// out of memory.
char* copyString(const char* s) {
  size_t n = std::strlen(s);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy) std::memcpy(copy, s, n + 1);
  return copy;
}

// Undoes, in place, the ciphers applied to the stored bytes of an entity
// over [spanStart, spanStart + spanLength) of its stored run.
void decipherStored(const NpkEntity* e, uint8_t* span, size_t spanStart, size_t spanLength) {
  const NpkPackage* p = e->owner;
  const bool tail = p->version >= 25;
  // The length of the whole stored run, not of the span, so that a part read on its own can be
  // placed within the run it was enciphered in.
  const size_t total = e->info.size;
  // TEA covers the stored bytes only when the reverse flag is set too; without it the layer lies
  // beneath the compression and is left to the readers. When both ciphers are flagged, TEA comes
  // off first and XXTEA second, and that order must stay.
  if ((e->info.flag & NPK_ENTITY_ENCRYPT_TEA) && (e->info.flag & NPK_ENTITY_REVERSE))
    npk_detail::decodeSpan(npk_detail::Cipher::Tea, span, spanStart, spanLength, total, p->key, tail);
  if (e->info.flag & NPK_ENTITY_ENCRYPT_XXTEA)
    npk_detail::decodeSpan(npk_detail::Cipher::Xxtea, span, spanStart, spanLength, total, p->key, tail);
}

// True when the TEA layer was put on before packing, so it can come off only once the bytes are
// inflated.
bool teaBeforeCompression(const NpkEntity* e) {
  return (e->info.flag & NPK_ENTITY_ENCRYPT_TEA) && !(e->info.flag & NPK_ENTITY_REVERSE);
}

bool decipheredBeforeInflating(const NpkEntity* e) {
  return (e->info.flag & NPK_ENTITY_ENCRYPT_XXTEA) ||
         ((e->info.flag & NPK_ENTITY_ENCRYPT_TEA) && (e->info.flag & NPK_ENTITY_REVERSE));
}

// zlib's uncompress into out (outSize bytes) of stored bytes that may still
// be arriving: ready(have) blocks until more than `have` bytes are there and
// returns how many, or returns `have` when no more will come. Succeeds
// exactly when uncompress of the whole run would: the stream ends and fills
// out exactly.
template <typename Ready>
bool inflateAsReady(uint8_t* out, size_t outSize, const uint8_t* stored, size_t storedSize, Ready ready) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_out = out;
  zs.avail_out = static_cast<uInt>(outSize);
  size_t fed = 0;
  int z = Z_OK;
  for (;;) {
    if (zs.avail_in == 0 && fed < storedSize) {
      const size_t have = ready(fed);
      if (have <= fed) {
        z = Z_BUF_ERROR;
        break;
      }
      zs.next_in = const_cast<Bytef*>(stored + fed);
      zs.avail_in = static_cast<uInt>(have - fed);
      fed = have;
    }
    z = inflate(&zs, Z_NO_FLUSH);
    if (z == Z_OK) continue;
    // No progress for want of input that is still to come: wait for it.
    if (z == Z_BUF_ERROR && zs.avail_in == 0 && fed < storedSize) continue;
    break;
  }
  const bool ok = z == Z_STREAM_END && zs.total_out == outSize;
  inflateEnd(&zs);
  return ok;
}

// The stored run of a long entity is cut into slices of whole blocks that
// the reading thread and the worker thread take in order, each reading
// (when asked) and deciphering the slice it took, while the reading thread
// inflates every slice that is done. Small enough that the worker gets a
// share of the game's pictures (mostly 20 to 300 KiB), large enough that
// taking one costs next to nothing.
constexpr size_t kSliceBytes = 16 * 1024;

class SliceJob {
 public:
  SliceJob(const NpkEntity* e, uint8_t* stored, bool read)
      : e_(e),
        stored_(stored),
        total_(e->info.size),
        start_(e->owner->base + int64_t(e->info.offset)),
        read_(read),
        slices_((total_ + kSliceBytes - 1) / kSliceBytes),
        done_(new (std::nothrow) std::atomic<bool>[slices_ ? slices_ : 1]) {
    for (size_t i = 0; done_ && i < slices_; ++i) done_[i].store(false, std::memory_order_relaxed);
  }
  bool valid() const { return done_ != nullptr; }

  // Takes the next slice nobody has taken and does it; false when all are
  // taken.
  bool step() {
    const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= slices_) return false;
    const size_t pos = i * kSliceBytes;
    const size_t len = total_ - pos < kSliceBytes ? total_ - pos : kSliceBytes;
    // After a failed read nothing more is read, nor deciphered.
    if (!read_ || readSlice(pos, len)) decipherStored(e_, stored_ + pos, pos, len);
    done_[i].store(true, std::memory_order_release);
    { std::lock_guard<std::mutex> lock(m_); }
    cv_.notify_all();
    return true;
  }

  // For the inflater: the end of the run of done slices from have (a slice
  // boundary) on, doing or waiting for the slice at have first. Returns
  // have when a read failed, so inflating stops.
  size_t ready(size_t have) {
    size_t i = have / kSliceBytes;
    while (!done_[i].load(std::memory_order_acquire)) {
      if (step()) continue;
      // Taken by the worker, which is on it now.
      waitFor(i);
    }
    if (readError_.load(std::memory_order_relaxed) != 0) return have;
    while (i < slices_ && done_[i].load(std::memory_order_acquire)) ++i;
    return i * kSliceBytes < total_ ? i * kSliceBytes : total_;
  }

  // Does what is left and waits for the slices the worker has taken, so the
  // run is read to its end whatever inflating found (as without the
  // worker, a read error wins over a broken stream).
  void finish() {
    while (step()) {
    }
    for (size_t i = 0; i < slices_; ++i) waitFor(i);
  }

  int readError() const { return readError_.load(std::memory_order_relaxed); }

 private:
  // A slice being done takes a few microseconds: a short spin first, so the
  // inflater is not put to sleep and woken for each one.
  void waitFor(size_t i) {
    for (int spin = 0; spin < 64; ++spin) {
      if (done_[i].load(std::memory_order_acquire)) return;
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return done_[i].load(std::memory_order_acquire); });
  }

  // Slices may be read out of order by the two threads; each read seeks to
  // its slice, one at a time. The first failure is kept.
  bool readSlice(size_t pos, size_t len) {
    std::lock_guard<std::mutex> lock(io_);
    if (readError_.load(std::memory_order_relaxed) != 0) return false;
    errno = 0;
    int error = 0;
    if (!seekTo(e_->owner->fd, start_ + int64_t(pos)))
      error = NPK_ERROR_FileReadError;
    else if (readFully(e_->owner->fd, stored_ + pos, len) != len)
      error = (errno == EACCES || errno == EPERM) ? NPK_ERROR_PermissionDenied : NPK_ERROR_FileReadError;
    if (error) readError_.store(error, std::memory_order_relaxed);
    return error == 0;
  }

  const NpkEntity* e_;
  uint8_t* stored_;
  const size_t total_;
  const int64_t start_;
  const bool read_;
  const size_t slices_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<size_t> next_{0};
  std::atomic<int> readError_{0};
  std::mutex io_;
  std::mutex m_;
  std::condition_variable cv_;
};

// The one worker thread of the process, started at the first long read and
// then kept waiting for the next. A read offers it its job and does the
// job's slices itself as well, so a worker that is busy, or slow to wake,
// only means less help. Never destroyed: it may still be waiting when the
// process exits.
class SliceWorker {
 public:
  // Null when no thread could be started.
  static SliceWorker* instance() {
    static SliceWorker* worker = start();
    return worker;
  }

  void offer(SliceJob* job) {
    {
      std::lock_guard<std::mutex> lock(m_);
      offered_ = job;
    }
    wake_.notify_one();
  }

  // After this the worker no longer touches job.
  void withdraw(SliceJob* job) {
    std::unique_lock<std::mutex> lock(m_);
    if (offered_ == job) offered_ = nullptr;
    left_.wait(lock, [&] { return working_ != job; });
  }

 private:
  static SliceWorker* start() {
    auto* worker = new (std::nothrow) SliceWorker();
    if (!worker) return nullptr;
    try {
      std::thread([worker] { worker->run(); }).detach();
    } catch (const std::system_error&) {
      delete worker;
      return nullptr;
    }
    return worker;
  }

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return offered_ != nullptr; });
      SliceJob* job = offered_;
      offered_ = nullptr;
      working_ = job;
      lock.unlock();
      while (job->step()) {
      }
      lock.lock();
      working_ = nullptr;
      left_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable wake_, left_;
  SliceJob* offered_ = nullptr;  // guarded by m_, as is working_
  SliceJob* working_ = nullptr;
};

enum class Overlap { Done, Failed, NotStarted };

// Inflates a compressed entity while the worker thread deciphers its stored
// bytes ahead of the inflating, and with read also reads them from the
// package's file. The bytes, and the error of a failure, are those of
// reading everything, deciphering everything and then inflating.
Overlap decipherWhileInflating(const NpkEntity* e, uint8_t* stored, uint8_t* out, bool read) {
  SliceWorker* worker = SliceWorker::instance();
  if (!worker) return Overlap::NotStarted;
  SliceJob job(e, stored, read);
  if (!job.valid()) return Overlap::NotStarted;
  worker->offer(&job);
  const bool ok =
      inflateAsReady(out, e->info.originalSize, stored, e->info.size, [&](size_t have) { return job.ready(have); });
  job.finish();
  worker->withdraw(&job);
  if (job.readError()) {
    npk_error(job.readError());
    return Overlap::Failed;
  }
  if (!ok) {
    npk_error(NPK_ERROR_FailToDecompress);
    return Overlap::Failed;
  }
  return Overlap::Done;
}

// A compressed entity long enough to be worth a worker thread, whose stored
// bytes are deciphered before inflating.
bool overlapsInflating(const NpkEntity* e) {
  const EntityRecord& r = e->info;
  return (r.flag & NPK_ENTITY_COMPRESS_ZLIB) && r.originalSize >= static_cast<uint32_t>(kNpkSmallEntity) &&
         decipheredBeforeInflating(e) && r.size >= g_overlapMinimum.load(std::memory_order_relaxed);
}

}  // namespace

// Returns the code it stores, so functions with an int result can record and return it in one
// statement.
int npk_error(int code) {
  g_npkError = code;
  return code;
}

// The strings are constants and must not be freed. A code without a case, 0 included, gets the
// default text.
const char* npk_error_to_str(int code) {
  switch (code) {
    case 1:
      return "SUCCESS";
    case -1:
      return "ERROR: File not found.";
    case -2:
      return "ERROR: File open error.";
    case -3:
      return "ERROR: File save error.";
    case -4:
      return "ERROR: File read error.";
    case -5:
      return "ERROR: Permission denied.";
    case -6:
      return "ERROR: Read only file.";
    case -7:
      return "ERROR: Fail to get filetime.";
    case -8:
      return "ERROR: Not valid filename.";
    case -9:
      return "ERROR: Not valid package.";
    case -10:
      return "ERROR: Cannot find an entity.";
    case -11:
      return "ERROR: Cannot create a file.";
    case -12:
      return "ERROR: Package has no name.";
    case -13:
      return "ERROR: Package has no version.";
    case -14:
      return "ERROR: File size is zero.";
    case -15:
      return "ERROR: Same entity name.";
    case -17:
      return "ERROR: Fail to set filetime.";
    case -18:
      return "ERROR: Not valid entity.";
    case -20:
      return "ERROR: Not valid entity name.";
    case -25:
      return "ERROR: Package is already opened.";
    case -26:
      return "ERROR: Package is not opened.";
    case -27:
      return "ERROR: Same package exists.";
    case -28:
      return "ERROR: Buffer is not allocated.";
    case -29:
      return "ERROR: Buffer is null pointer.";
    case -30:
      return "ERROR: Fail to decompress.";
    case -31:
      return "ERROR: Buffer is already allocated.";
    case -32:
      return "ERROR: This is non-static package.";
    case -33:
      return "ERROR: Need teakey.";
    case -40:
      return "ERROR: Entity pointer is null.";
    case -41:
      return "ERROR: Package pointer is null.";
    case -42:
      return "ERROR: Entity is not in the package.";
    case -43:
      return "ERROR: Cannot read compressed entity partially.";
    case -44:
      return "ERROR: Cannot copy string. Source pointer is null.";
    case -45:
      return "ERROR: Cannot copy string to itself.";
    case -46:
      return "ERROR: File already exists.";
    case -47:
      return "ERROR: No entity in the package.";
    case -48:
      return "ERROR: Offset and size must be aligned by 8 bytes.";
    case -50:
      return "ERROR: Invalid tea key.";
    case -51:
      return "ERROR: Entity is not ready.";
    case -52:
      return "ERROR: Package is not ready.";
    case -100:
      return "ERROR: Not enough memory.";
    case -101:
      return "ERROR: Not enough disk space.";
    case -103:
      return "ERROR: Cannot find the package.";
    case -200:
      return "ERROR: Canceled by user input.";
    default:
      return "ERROR: Unrecognized error number.";
  }
}

// The caller owns the result and ends it with npk_package_close. The whole table is read and
// deciphered here, while entity data stays in the file until it is asked for. Null means failure,
// with the reason in g_npkError.
NPK_PACKAGE npk_package_open(const char* filename, const int32_t* key) {
  if (!key) {
    npk_error(NPK_ERROR_NeedTeaKey);
    return nullptr;
  }
  if (!filename || !*filename) {
    npk_error(NPK_ERROR_NotValidFilename);
    return nullptr;
  }
  NpkPackage* package = allocPackage(key);
  if (!package || !(package->name = copyString(filename))) {
    // Closing copes with a half-built package: the descriptor is still -1 and is left alone, and
    // freeing a null name does nothing.
    if (package) npk_package_close(package);
    npk_error(NPK_ERROR_NotEnoughMemory);
    return nullptr;
  }
  // Cleared so that an open function which fails without setting errno is not mistaken for a
  // missing file because of an older ENOENT.
  errno = 0;
  package->fd = g_open(filename, "rb+");
  if (package->fd < 0) {
    npk_error(errno == ENOENT ? NPK_ERROR_FileNotFound : NPK_ERROR_FileOpenError);
    npk_package_close(package);
    return nullptr;
  }
  long end = g_seek(package->fd, 0, SEEK_END);
  if (end < 0 || !seekTo(package->fd, 0)) {
    npk_error(NPK_ERROR_FileReadError);
    npk_package_close(package);
    return nullptr;
  }
  package->size = end;
  if (readPackage(package) != NPK_SUCCESS) {
    // Saved and recorded again after the close, so the caller sees why the open failed, whatever
    // the close function does in between.
    int code = g_npkError;
    npk_package_close(package);
    npk_error(code);
    return nullptr;
  }
  return package;
}

// The descriptor stays the caller's, on failure as well, and must remain open as long as the
// package is read. Reads move its position. Offset and size mark out the package within the file.
NPK_PACKAGE npk_package_open_with_fd(const char* name, int fd, long offset, long size, const int32_t* key) {
  if (!key) {
    npk_error(NPK_ERROR_NeedTeaKey);
    return nullptr;
  }
  if (fd < 0) {
    npk_error(NPK_ERROR_FileOpenError);
    return nullptr;
  }
  // Offsets from the table (32 bits) are added to the base; keeping base
  // and size far below the 64-bit limit keeps every such sum exact.
  constexpr long kLimit = 1L << 62;
  if (offset < 0 || size < 0 || offset > kLimit || size > kLimit) {
    npk_error(NPK_ERROR_NotValidPackage);
    return nullptr;
  }
  NpkPackage* package = allocPackage(key);
  // The name serves progress reports only, so null is accepted and becomes an empty string.
  if (!package || !(package->name = copyString(name ? name : ""))) {
    if (package) npk_package_close(package);
    npk_error(NPK_ERROR_NotEnoughMemory);
    return nullptr;
  }
  package->fd = fd;
  package->userFd = true;
  package->base = offset;
  package->size = size;
  // readPackage positions the descriptor at the base offset itself: every
  // later read seeks to base + an offset, so the header has to be read
  // there too, whatever the descriptor's position was.
  if (readPackage(package) != NPK_SUCCESS) {
    int code = g_npkError;
    npk_package_close(package);
    npk_error(code);
    return nullptr;
  }
  return package;
}

int npk_package_close(NPK_PACKAGE package) {
  if (!package) {
    npk_error(NPK_ERROR_PackageIsNull);
    return 0;
  }
  // The entities go before the bucket array, because freeAllEntities also resets the bucket heads.
  // The array is null only when allocation failed midway.
  if (package->buckets) freeAllEntities(package);
  std::free(package->buckets);
  if (package->fd >= 0 && !package->userFd) g_close(package->fd);
  std::free(package->name);
  package->~NpkPackage();
  std::free(package);
  return NPK_SUCCESS;
}

// The entity returned still belongs to the package and must not be freed by the caller.
NPK_ENTITY npk_package_get_entity(NPK_PACKAGE package, const char* name) {
  if (!package) {
    npk_error(NPK_ERROR_PackageIsNull);
    return nullptr;
  }
  if (!name) {
    npk_error(NPK_ERROR_NotValidEntityName);
    return nullptr;
  }
  char key[kNpkMaxNameLength];
  // strnlen stops at the limit, so a very long name is not scanned to its end. A length equal to
  // the limit is refused because key would have no room for the terminator.
  size_t n = strnlen(name, kNpkMaxNameLength);
  if (n >= static_cast<size_t>(kNpkMaxNameLength)) {
    npk_error(NPK_ERROR_NotValidEntityName);
    return nullptr;
  }
  // Only the requested name is converted, so "UI\a.png" finds a stored "UI/a.png". The loop runs
  // up to and including n to copy the terminator.
  for (size_t i = 0; i <= n; ++i) key[i] = name[i] == '\\' ? '/' : name[i];

  NpkEntity* e = nullptr;
  // Both ways give the same answer: list and chain keep the order of addition, so the first added
  // of several equal names wins.
  if (package->useBuckets) {
    for (e = package->buckets[bucketOf(key)].first; e; e = e->nextInBucket)
      if (sameNameIgnoringCase(e->name, key)) break;
  } else {
    for (e = package->first; e; e = e->next)
      if (sameNameIgnoringCase(e->name, key)) break;
  }
  if (!e) {
    npk_error(NPK_ERROR_CannotFindEntity);
    return nullptr;
  }
  package->lastFound = e;
  return e;
}

NPK_ENTITY npk_package_get_first_entity(NPK_PACKAGE package) {
  if (!package) {
    npk_error(NPK_ERROR_PackageIsNull);
    return nullptr;
  }
  return package->first;
}

// Walks in order of addition, starting from npk_package_get_first_entity. The null after the last
// entity records no error, unlike the null for a null argument.
NPK_ENTITY npk_entity_next(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return nullptr;
  }
  return entity->next;
}

int npk_package_get_entity_count(NPK_PACKAGE package) {
  if (!package) {
    npk_error(NPK_ERROR_PackageIsNull);
    return 0;
  }
  return package->entityCount;
}

// On success the package takes over the entity; after an error it still belongs to the caller. The
// change is made in memory only.
int npk_package_add_entity(NPK_PACKAGE package, NPK_ENTITY entity) {
  if (!package) return npk_error(NPK_ERROR_PackageIsNull);
  if (!entity) return npk_error(NPK_ERROR_EntityIsNull);
  // An entity holds one set of links, so adding it to a second package, or twice to the same one,
  // would tear the first list apart.
  if (entity->owner) return npk_error(NPK_ERROR_NotValidEntity);
  for (NpkEntity* e = package->first; e; e = e->next)
    if (sameNameIgnoringCase(e->name, entity->name)) return npk_error(NPK_ERROR_SameEntityName);
  appendEntity(package, entity);
  return NPK_SUCCESS;
}

// Every entity handle taken from this package is invalid afterwards; the package itself stays open
// and can take new entities.
int npk_package_remove_all_entity(NPK_PACKAGE package) {
  if (!package) return npk_error(NPK_ERROR_PackageIsNull);
  freeAllEntities(package);
  return NPK_SUCCESS;
}

NPK_ENTITY npk_entity_alloc(const char* name) {
  if (!name) {
    npk_error(NPK_ERROR_NotValidEntityName);
    return nullptr;
  }
  size_t n = std::strlen(name);
  // The name length is stored in 16 bits, so 65535 bytes is the longest name.
  if (n > 0xFFFF) {
    npk_error(NPK_ERROR_NotValidEntityName);
    return nullptr;
  }
  NpkEntity* e = allocEntity();
  if (!e || !(e->name = copyString(name))) {
    if (e) freeEntity(e);
    npk_error(NPK_ERROR_NotEnoughMemory);
    return nullptr;
  }
  e->info.flag = NPK_ENTITY_REVERSE;
  e->info.nameLength = static_cast<uint16_t>(n);
  e->currentFlag = e->info.flag;
  return e;
}

// Meant for entities that were never added. One with an owner is refused, since the package's
// lists would go on pointing at freed memory.
int npk_entity_free(NPK_ENTITY entity) {
  if (!entity) return npk_error(NPK_ERROR_EntityIsNull);
  if (entity->owner) return npk_error(NPK_ERROR_EntityIsNotInThePackage);
  freeEntity(entity);
  return NPK_SUCCESS;
}

const char* npk_entity_get_name(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return nullptr;
  }
  return entity->name;
}

// The number of bytes the buffer for npk_entity_read must hold. 0 is also the size of an empty
// entity, so on its own it does not signal an error.
size_t npk_entity_get_size(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return 0;
  }
  return entity->info.originalSize;
}

size_t npk_entity_get_packed_size(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return 0;
  }
  return entity->info.size;
}

size_t npk_entity_get_offset(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return 0;
  }
  return entity->info.offset;
}

int npk_entity_get_current_flag(NPK_ENTITY entity, int* flag) {
  if (!entity) return npk_error(NPK_ERROR_EntityIsNull);
  if (!flag) return npk_error(NPK_ERROR_BufferIsNull);
  *flag = static_cast<int>(entity->currentFlag);
  return NPK_SUCCESS;
}

bool npk_entity_is_ready(NPK_ENTITY entity) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return false;
  }
  NpkPackage* p = entity->owner;
  if (!p || p->fd < 0) {
    npk_error(NPK_ERROR_EntityIsNotInThePackage);
    return false;
  }
  // The end is measured afresh instead of using package->size, so a file that has grown since the
  // open is judged by its present length. The old position is put back afterwards. An entity at
  // offset 900 with 200 stored bytes and base 0 needs an end of at least 1100.
  long here = g_tell(p->fd);
  long end = g_seek(p->fd, 0, SEEK_END);
  if (here >= 0) g_seek(p->fd, here, SEEK_SET);
  if (end < 0 || p->base + int64_t(entity->info.offset) + int64_t(entity->info.size) > end) {
    npk_error(NPK_ERROR_EntityIsNotReady);
    return false;
  }
  return true;
}

int npk_entity_read(NPK_ENTITY entity, void* buffer) {
  if (!entity) {
    npk_error(NPK_ERROR_EntityIsNull);
    return 0;
  }
  if (!buffer) {
    npk_error(NPK_ERROR_BufferIsNull);
    return 0;
  }
  NpkPackage* p = entity->owner;
  if (!p || p->fd < 0) {
    npk_error(NPK_ERROR_EntityIsNotInThePackage);
    return 0;
  }
  const EntityRecord& r = entity->info;
  const bool compressed = r.flag & NPK_ENTITY_COMPRESS_ZLIB;
  auto* out = static_cast<uint8_t*>(buffer);
  uint8_t* stored = out;
  if (compressed) {
    stored = static_cast<uint8_t*>(std::malloc(r.size ? r.size : 1));
    if (!stored) {
      npk_error(NPK_ERROR_NotEnoughMemory);
      return 0;
    }
  }
  auto fail = [&](int code) {
    if (stored != out) std::free(stored);
    if (code) npk_error(code);
    return 0;
  };

  if (!seekTo(p->fd, p->base + int64_t(r.offset))) return fail(NPK_ERROR_FileReadError);

  // A long compressed run is inflated while a worker reads and deciphers
  // ahead of it. With a progress callback the reading stays on this thread,
  // in the chunks the callback was promised.
  bool read = false;
  if (overlapsInflating(entity)) {
    if (g_callback) {
      if (lowRead(p->fd, stored, r.size, NPK_PROCESSTYPE_ENTITY, entity->name) != NPK_SUCCESS) return fail(0);
      read = true;
    }
    const Overlap overlap = decipherWhileInflating(entity, stored, out, !read);
    if (overlap == Overlap::Failed) return fail(0);
    if (overlap == Overlap::Done) {
      std::free(stored);
      if (teaBeforeCompression(entity)) tea_decode_buffer(out, r.originalSize, p->key, false);
      return NPK_SUCCESS;
    }
    // No thread to be had: the same work on this one.
  }
  if (!read && lowRead(p->fd, stored, r.size, NPK_PROCESSTYPE_ENTITY, entity->name) != NPK_SUCCESS) return fail(0);
  decipherStored(entity, stored, 0, r.size);

  if (compressed) {
    if (r.originalSize < static_cast<uint32_t>(kNpkSmallEntity)) {
      // Small entities are kept as they are whatever the flag says.
      std::memcpy(out, stored, r.originalSize);
    } else {
      uLongf produced = r.originalSize;
      int z = uncompress(out, &produced, stored, r.size);
      if (z != Z_OK || produced != r.originalSize) return fail(NPK_ERROR_FailToDecompress);
    }
    std::free(stored);
  }
  if (teaBeforeCompression(entity)) tea_decode_buffer(out, r.originalSize, p->key, false);
  return NPK_SUCCESS;
}

int npk_entity_read_partial(NPK_ENTITY entity, void* buffer, size_t offset, size_t size) {
  if (!entity) return npk_error(NPK_ERROR_EntityIsNull);
  if (!buffer) return npk_error(NPK_ERROR_BufferIsNull);
  NpkPackage* p = entity->owner;
  if (!p || p->fd < 0) return npk_error(NPK_ERROR_EntityIsNotInThePackage);
  const EntityRecord& r = entity->info;
  // A deflate stream can only be unpacked from its beginning, so there is no way to start at an
  // offset.
  if (r.flag & NPK_ENTITY_COMPRESS_ZLIB) return npk_error(NPK_ERROR_CantReadCompressedEntityPartially);
  const size_t total = r.originalSize;  // equal to the stored size for plain entities
  // Written as a subtraction because offset + size could overflow. With a total of 100 and an
  // offset of 90, a size of 20 fails since only 10 bytes remain.
  if (offset > total || size > total - offset) return npk_error(NPK_ERROR_FileReadError);
  if (size == 0) return NPK_SUCCESS;

  const bool enciphered = r.flag & (NPK_ENTITY_ENCRYPT_TEA | NPK_ENTITY_ENCRYPT_XXTEA);
  if (!enciphered) {
    if (!seekTo(p->fd, p->base + int64_t(r.offset) + int64_t(offset))) return npk_error(NPK_ERROR_FileReadError);
    return lowRead(p->fd, static_cast<uint8_t*>(buffer), size, NPK_PROCESSTYPE_ENTITY, entity->name);
  }

  // Read the whole blocks covering the range (the tail counts as one), so
  // they decipher exactly as in a full read.
  const size_t start = offset / 8 * 8;
  // For offset 10, size 20 and a total of 30, start is 8 and end is 32, cut to 30. So 22 bytes are
  // read and deciphered, and the caller gets the 20 that begin at span + 2.
  size_t end = (offset + size + 7) / 8 * 8;
  if (end > total) end = total;
  const size_t length = end - start;
  auto* span = static_cast<uint8_t*>(std::malloc(length));
  if (!span) return npk_error(NPK_ERROR_NotEnoughMemory);
  int rc = NPK_SUCCESS;
  if (!seekTo(p->fd, p->base + int64_t(r.offset) + int64_t(start)))
    rc = npk_error(NPK_ERROR_FileReadError);
  else
    rc = lowRead(p->fd, span, length, NPK_PROCESSTYPE_ENTITY, entity->name);
  if (rc == NPK_SUCCESS) {
    decipherStored(entity, span, start, length);
    if (teaBeforeCompression(entity))
      npk_detail::decodeSpan(npk_detail::Cipher::Tea, span, start, length, total, p->key, false);
    std::memcpy(buffer, span + (offset - start), size);
  }
  std::free(span);
  return rc;
}

// *dst must be null or point to memory from malloc, because it is freed here.
int npk_alloc_copy_string(char** dst, const char* src) {
  if (!src) return npk_error(NPK_ERROR_SourceStringIsNull);
  if (!dst) return npk_error(NPK_ERROR_BufferIsNull);
  if (*dst == src) return npk_error(NPK_ERROR_CopyStringToItself);
  // The copy is made before the old string is freed, so running out of memory leaves *dst as it
  // was.
  char* copy = copyString(src);
  if (!copy) return npk_error(NPK_ERROR_NotEnoughMemory);
  std::free(*dst);
  *dst = copy;
  return NPK_SUCCESS;
}

// Converts 100-nanosecond ticks since 1601 into whole seconds since 1970. The value
// 116444736010000000 is one second past the Unix epoch and gives 1.
int64_t npk_filetime_to_unixtime(int64_t filetime) {
  return (filetime - 116444736000000000LL) / 10000000LL;
}

// Applies to every package in the process from the next read on. A null fn has the same effect as
// disabling, since lowRead tests only the pointer.
int npk_enable_callback(NPK_CALLBACK fn, long chunk) {
  g_callback = fn;
  g_callbackChunk = chunk;
  return NPK_SUCCESS;
}

int npk_disable_callback() {
  g_callback = nullptr;
  g_callbackChunk = 0;
  return NPK_SUCCESS;
}

int npk_enable_criticalsection() {
  g_criticalSection = true;
  return NPK_SUCCESS;
}

int npk_disable_criticalsection() {
  g_criticalSection = false;
  return NPK_SUCCESS;
}

bool npk_criticalsection_enabled() {
  return g_criticalSection;
}

// For this and the setters below, null brings the system function back. The functions act on one
// descriptor together, so exchange them as a matching set and while no package is open; otherwise
// a descriptor could be read or closed by functions that did not open it.
void npk_io_open_func(NPK_OPEN_FUNC fn) {
  g_open = fn ? fn : systemOpen;
}
void npk_io_close_func(NPK_CLOSE_FUNC fn) {
  g_close = fn ? fn : systemClose;
}
void npk_io_read_func(NPK_READ_FUNC fn) {
  g_read = fn ? fn : systemRead;
}
void npk_io_write_func(NPK_WRITE_FUNC fn) {
  g_write = fn ? fn : systemWrite;
}
void npk_io_seek_func(NPK_SEEK_FUNC fn) {
  g_seek = fn ? fn : systemSeek;
}
void npk_io_tell_func(NPK_TELL_FUNC fn) {
  g_tell = fn ? fn : systemTell;
}
void npk_io_rewind_func(NPK_REWIND_FUNC fn) {
  g_rewind = fn ? fn : systemRewind;
}
void npk_io_commit_func(NPK_COMMIT_FUNC fn) {
  g_commit = fn ? fn : systemCommit;
}

namespace npk_detail {

size_t setOverlapMinimum(size_t storedBytes) {
  return g_overlapMinimum.exchange(storedBytes);
}

}  // namespace npk_detail
