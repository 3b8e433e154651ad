#pragma once
#include <jni.h>

#include <string>
#include <vector>

// One Java VM per test process (JNI allows no second one), started by a
// global test environment with -Xcheck:jni. The Java test doubles are not on
// the VM's class path: they live in their own class loader, as an app's
// classes do, so only resolution through the application's class loader
// finds them. Everything the VM prints (its -Xcheck:jni warnings included) is
// captured and can be read back.
namespace jvmtest {

[[nodiscard]] JavaVM* vm();
[[nodiscard]] JNIEnv* env();
// A local reference to a class of the doubles (slash form); fails the test when missing.
[[nodiscard]] jclass appClass(const char* classPath);

// The doubles' record of calls, oldest first.
[[nodiscard]] std::vector<std::string> javaCalls();
// Forgets calls, results, throws and reactions.
void resetJava();
void setJavaResult(const char* method, const char* value);
void setJavaThrows(const char* method);
// Calls a static void method of the doubles with string arguments only.
void callJavaHelper(const char* classPath, const char* method, const std::vector<std::string>& args);

// Everything the VM printed since the last call, then forgets it.
[[nodiscard]] std::string takeJvmOutput();

}  // namespace jvmtest
