#include "JvmEnvironment.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/jni/JniBridge.h"

// The native side is linked into this test binary rather than loaded from a
// file: the VM treats it as a built-in library named "tessary" and looks the
// native methods up in the process by their exported names, exactly as it
// would in the app's shared library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_tessary(JavaVM*, void*) {
  return JNI_VERSION_1_8;
}

namespace jvmtest {
namespace {

JavaVM* g_vm = nullptr;
std::mutex g_outputMutex;
std::string g_output;

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
  char buf[4096];
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  std::lock_guard<std::mutex> lock(g_outputMutex);
  g_output.append(buf, n < 0 ? 0 : (n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
  return n;
}

void check(JNIEnv* e, const char* what) {
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    FAIL() << "Java exception during " << what;
  }
}

jclass recorder() {
  return appClass("com/tessary/testing/Recorder");
}

class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>("-Xcheck:jni");
    options[1].optionString = const_cast<char*>("vfprintf");
    options[1].extraInfo = reinterpret_cast<void*>(&captureOutput);
    // The VM's own signal use collides with the sanitizers' as little as possible.
    options[2].optionString = const_cast<char*>("-Xrs");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&e), &args), JNI_OK);

    // A class loader of its own for the doubles' jar: new URLClassLoader(new URL[]{file.toURI().toURL()}).
    jclass fileClass = e->FindClass("java/io/File");
    jobject file = e->NewObject(fileClass, e->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                e->NewStringUTF(TESSARY_TEST_JAR));
    jobject uri = e->CallObjectMethod(file, e->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    check(e, "File.toURI");
    jclass uriClass = e->FindClass("java/net/URI");
    jobject url = e->CallObjectMethod(uri, e->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    check(e, "URI.toURL");
    jclass urlClass = e->FindClass("java/net/URL");
    jobjectArray urls = e->NewObjectArray(1, urlClass, url);
    jclass loaderClass = e->FindClass("java/net/URLClassLoader");
    jobject loader = e->NewObject(loaderClass, e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    check(e, "new URLClassLoader");
    jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    auto anchor =
        static_cast<jclass>(e->CallObjectMethod(loader, loadClass, e->NewStringUTF("com.vexa.sdk.base.QZSDKCallback")));
    check(e, "loading the callback class");
    ASSERT_NE(anchor, nullptr);
    // Plain FindClass must not see the doubles, or the loader tests prove nothing.
    ASSERT_EQ(e->FindClass("com/vexa/sdk/base/QZSDK"), nullptr);
    e->ExceptionClear();

    ASSERT_TRUE(eng::JniBridge::install(g_vm, anchor));
    callJavaHelper("com/tessary/testing/Recorder", "loadNatives", {});
    (void)takeJvmOutput();
  }

  void TearDown() override {
    // The VM is left to the end of the process: DestroyJavaVM waits for
    // every non-daemon thread and JNI allows no second VM anyway.
  }
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* vm() {
  return g_vm;
}

JNIEnv* env() {
  JNIEnv* e = nullptr;
  if (g_vm) g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  return e;
}

jclass appClass(const char* classPath) {
  jclass cls = eng::JniBridge::instance()->findClass(env(), classPath);
  EXPECT_NE(cls, nullptr) << classPath;
  return cls;
}

std::vector<std::string> javaCalls() {
  JNIEnv* e = env();
  jclass cls = recorder();
  auto array = static_cast<jobjectArray>(
      e->CallStaticObjectMethod(cls, e->GetStaticMethodID(cls, "calls", "()[Ljava/lang/String;")));
  check(e, "Recorder.calls");
  std::vector<std::string> out;
  const jsize n = e->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
    // The record is printable ASCII by construction, so modified UTF-8 is exact here.
    const char* chars = e->GetStringUTFChars(s, nullptr);
    out.emplace_back(chars);
    e->ReleaseStringUTFChars(s, chars);
    e->DeleteLocalRef(s);
  }
  e->DeleteLocalRef(array);
  e->DeleteLocalRef(cls);
  return out;
}

void callJavaHelper(const char* classPath, const char* method, const std::vector<std::string>& args) {
  JNIEnv* e = env();
  jclass cls = appClass(classPath);
  std::string sig = "(";
  for (std::size_t i = 0; i < args.size(); ++i) sig += "Ljava/lang/String;";
  sig += ")V";
  jmethodID mid = e->GetStaticMethodID(cls, method, sig.c_str());
  check(e, method);
  ASSERT_NE(mid, nullptr) << method;
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) values[i].l = e->NewStringUTF(args[i].c_str());
  e->CallStaticVoidMethodA(cls, mid, values.data());
  check(e, method);
  for (jvalue& v : values) e->DeleteLocalRef(v.l);
  e->DeleteLocalRef(cls);
}

void resetJava() {
  callJavaHelper("com/tessary/testing/Recorder", "reset", {});
}
void setJavaResult(const char* method, const char* value) {
  callJavaHelper("com/tessary/testing/Recorder", "setResult", {method, value});
}
void setJavaThrows(const char* method) {
  callJavaHelper("com/tessary/testing/Recorder", "setThrows", {method});
}

std::string takeJvmOutput() {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::string out;
  out.swap(g_output);
  return out;
}

}  // namespace jvmtest
