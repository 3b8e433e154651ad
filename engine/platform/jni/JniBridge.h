#pragma once
#include <jni.h>

#include <string>
#include <string_view>

#include "platform/jni/JavaBridge.h"

namespace eng {

// The JNI implementation of the Java seam, used on Android and in the JVM
// tests. It holds the VM and a global reference to the application's class
// loader, both captured once when the library is handed the VM (JNI_OnLoad or
// an explicit install). Every call:
//   - takes the calling thread's environment, attaching a thread that is not
//     attached yet (and detaching it again when that thread ends);
//   - resolves the class through the application's class loader (FindClass on
//     a thread the VM did not start sees only system classes) and the static
//     method, anew each time;
//   - converts strings as real UTF-16 both ways (never modified UTF-8, which
//     mangles characters outside the Basic Multilingual Plane);
//   - deletes every local reference it made before it returns, so any number
//     of calls from one native frame leaves the frame as it was;
//   - checks for a pending Java exception after every JNI step that can raise
//     one, logs it with the method's name, clears it and yields the default
//     result (leaving it pending would abort the app at the next JNI call).
// The instance lives from install() to the end of the process.
class JniBridge final : public JavaBridge {
 public:
  // Captures `vm` and the class loader of `anchor` (a class of the app,
  // resolved by the caller on a thread that sees the app's classes) and
  // installs the bridge as javaBridge(). A bootstrap-loaded anchor (null
  // loader) leaves FindClass as the way to resolve classes. Returns false and
  // installs nothing when vm is null or no environment can be had.
  static bool install(JavaVM* vm, jclass anchor);
  // The same, resolving `anchorClassPath` with FindClass on the calling thread
  // (JNI_OnLoad runs on a thread that sees the app's classes). A missing
  // anchor is logged; the bridge is installed with FindClass resolution.
  static bool install(JavaVM* vm, std::string_view anchorClassPath);
  // Drops the global references and restores the recording default.
  static void uninstall();
  [[nodiscard]] static JniBridge* instance();

  // The calling thread's environment; null when it cannot be had.
  [[nodiscard]] JNIEnv* env();
  // A new local reference to the class (slash form), or null when it does not
  // exist (no exception is left pending).
  [[nodiscard]] jclass findClass(JNIEnv* env, std::string_view classPath);

  JavaValue callStatic(const JavaCall& call) override;

  JniBridge(const JniBridge&) = delete;  // holds global references
  JniBridge& operator=(const JniBridge&) = delete;

 private:
  JniBridge() = default;
  ~JniBridge() override = default;
  bool captureLoader(JNIEnv* env, jclass anchor);

  JavaVM* vm_ = nullptr;
  jobject loader_ = nullptr;       // global reference, or null
  jmethodID loadClass_ = nullptr;  // ClassLoader.loadClass(String)
};

// Copies a Java string into UTF-8 (from its UTF-16 characters). Empty for null.
[[nodiscard]] std::string javaStringToUtf8(JNIEnv* env, jstring text);
// A new local Java string from UTF-8 text; null when it cannot be made (the
// exception is logged and cleared).
[[nodiscard]] jstring utf8ToJavaString(JNIEnv* env, std::string_view text);
// When a Java exception is pending: logs it as "java exception in <where>: <exception>",
// clears it and returns true.
bool clearJavaException(JNIEnv* env, std::string_view where);

// Deletes one local reference when it goes out of scope.
class JniLocalRef {
 public:
  JniLocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  ~JniLocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  JniLocalRef(JniLocalRef&& other) noexcept : env_(other.env_), ref_(other.ref_) { other.ref_ = nullptr; }
  JniLocalRef(const JniLocalRef&) = delete;  // would delete twice
  JniLocalRef& operator=(const JniLocalRef&) = delete;
  JniLocalRef& operator=(JniLocalRef&&) = delete;
  [[nodiscard]] jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  jobject ref_;
};

}  // namespace eng
