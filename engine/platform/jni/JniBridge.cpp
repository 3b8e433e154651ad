/*
 * Carries static Java method calls from engine code into the VM and turns the results into
 * JavaValue. install() has to come first: it stores the VM and, where it can, the application's
 * class loader in the single g_bridge, then registers that object as the active bridge.
 * callStatic() then works in a fixed order: signature, thread environment, class, method id,
 * argument conversion, the call itself, exception check. A JNI step that fails on the way has its
 * exception cleared and ends in the signature's default result. The string helpers and
 * clearJavaException() are shared by all these steps.
 */
#include "platform/jni/JniBridge.h"

#include <climits>
#include <optional>
#include <vector>

#include "base/Log.h"
#include "platform/jni/Utf16.h"

namespace eng {
namespace {

// Owned here: created by the first install(), deleted by uninstall(). No lock guards it, so
// neither may overlap with bridge calls on other threads.
JniBridge* g_bridge = nullptr;

// Android's jni.h takes JNIEnv** where the JDK's takes void**; pick whichever
// this header declares.
template <typename Vm>
auto attachThread(Vm* vm, JNIEnv** env, void* args, int) -> decltype(vm->AttachCurrentThread(env, args)) {
  return vm->AttachCurrentThread(env, args);
}
// Overload choice rests on the last argument: callers pass the int 0, so the version above wins
// when its decltype compiles. With the JDK's header that expression is ill-formed, the overload
// drops out, and 0 converts to long to select this one.
template <typename Vm>
jint attachThread(Vm* vm, JNIEnv** env, void* args, long) {
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
}

// Detaches a thread that this bridge attached, when the thread ends; a thread
// that exits while attached would keep the VM from shutting down.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
// vm stays null unless env() itself attached the thread. Threads that Java started are therefore
// not detached from here.
thread_local ThreadAttachment t_attachment;

// Builds the short label used in log lines: "org/game/Ads" with "show" gives "Ads.show". A class
// path without a slash is kept whole.
std::string shortName(std::string_view classPath, std::string_view method) {
  const std::size_t slash = classPath.rfind('/');
  std::string out(slash == std::string_view::npos ? classPath : classPath.substr(slash + 1));
  out += '.';
  out += method;
  return out;
}

}  // namespace

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  if (length <= 0) return {};
  // GetStringRegion copies into this buffer, so there is no pinned character array to release
  // afterwards. The length counts UTF-16 units, not characters.
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  if (clearJavaException(env, "GetStringRegion")) return {};
  return utf16ToUtf8(units);
}

jstring utf8ToJavaString(JNIEnv* env, std::string_view text) {
  const std::u16string units = utf8ToUtf16(text);
  // jsize is a signed 32-bit integer; a larger count would turn negative in the cast below.
  if (units.size() > static_cast<std::size_t>(INT_MAX)) {
    logf("java string refused: %zu UTF-16 units", units.size());
    return nullptr;
  }
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (!s) clearJavaException(env, "NewString");
  return s;
}

// The order matters: the throwable is fetched while it is still pending, then cleared, and only
// then asked for its text, because GetMethodID and CallObjectMethod may not run with an exception
// pending. The local reference in thrown stays valid after the clear.
bool clearJavaException(JNIEnv* env, std::string_view where) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "(no description)";
  if (thrown) {
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      // toString() is Java code and may throw too. That second exception is dropped and the
      // placeholder text stays, so this function leaves nothing pending.
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
      } else if (s) {
        text = javaStringToUtf8(env, s);
      }
      if (s) env->DeleteLocalRef(s);
    } else {
      env->ExceptionClear();
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
  }
  logf("java exception in %.*s: %s", static_cast<int>(where.size()), where.data(), text.c_str());
  return true;
}

bool JniBridge::install(JavaVM* vm, jclass anchor) {
  if (!vm) return false;
  // A repeated install reuses the same object, so pointers handed out by instance() stay valid
  // until uninstall(). vm_ is set before env() is called because env() reads it.
  if (!g_bridge) g_bridge = new JniBridge();
  g_bridge->vm_ = vm;
  JNIEnv* env = g_bridge->env();
  if (!env) {
    logf("JNI bridge not installed: no environment for this thread");
    g_bridge->vm_ = nullptr;
    return false;
  }
  // A failed capture does not fail the install: with no loader stored, findClass() goes through
  // FindClass.
  if (anchor && !g_bridge->captureLoader(env, anchor)) {
    logf("JNI bridge: the application's class loader could not be captured; using FindClass");
  }
  setJavaBridge(g_bridge);
  return true;
}

bool JniBridge::install(JavaVM* vm, std::string_view anchorClassPath) {
  if (!vm) return false;
  JNIEnv* env = nullptr;
  // Uses plain GetEnv instead of env(), so an unattached thread is not attached here. It simply
  // yields no anchor, and the other install() attaches the thread afterwards.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
  jclass anchor = nullptr;
  if (env) {
    const std::string path(anchorClassPath);
    anchor = env->FindClass(path.c_str());
    if (!anchor) {
      env->ExceptionClear();
      logf("JNI bridge: anchor class %s not found", path.c_str());
    }
  }
  const bool ok = install(vm, anchor);
  if (anchor) env->DeleteLocalRef(anchor);
  return ok;
}

void JniBridge::uninstall() {
  if (!g_bridge) return;
  // A different bridge registered since install() is left in place. Unregistering comes before the
  // delete so that javaBridge() cannot return a destroyed object.
  if (&javaBridge() == g_bridge) setJavaBridge(nullptr);
  if (g_bridge->loader_) {
    // Must happen while the object still exists, since env() needs its vm_.
    if (JNIEnv* env = g_bridge->env()) env->DeleteGlobalRef(g_bridge->loader_);
  }
  delete g_bridge;
  g_bridge = nullptr;
}

JniBridge* JniBridge::instance() {
  return g_bridge;
}

// Asked anew on each call because a JNIEnv is valid only on the thread it belongs to. An attached
// thread returns at once; a detached one is attached first, and other states yield null.
JNIEnv* JniBridge::env() {
  if (!vm_) return nullptr;
  JNIEnv* env = nullptr;
  const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state == JNI_EDETACHED) {
    // The fields are the JNI version, the thread name given to the VM, and a null group, which
    // means the default thread group.
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("tessary-native"), nullptr};
    if (attachThread(vm_, &env, &args, 0) == JNI_OK) {
      t_attachment.vm = vm_;
      return env;
    }
  }
  logf("JNI: no environment for the calling thread (state %d)", static_cast<int>(state));
  return nullptr;
}

// Calls anchor.getClassLoader() through JNI. The anchor is itself a java.lang.Class object, so
// GetObjectClass yields java.lang.Class, where that method lives.
bool JniBridge::captureLoader(JNIEnv* env, jclass anchor) {
  JniLocalRef classClass(env, env->GetObjectClass(anchor));
  jmethodID getLoader = classClass ? env->GetMethodID(static_cast<jclass>(classClass.get()), "getClassLoader",
                                                      "()Ljava/lang/ClassLoader;")
                                   : nullptr;
  if (!getLoader) {
    clearJavaException(env, "Class.getClassLoader lookup");
    return false;
  }
  JniLocalRef loader(env, env->CallObjectMethod(anchor, getLoader));
  if (clearJavaException(env, "Class.getClassLoader")) return false;
  // Bootstrap classes have no loader: FindClass already sees them.
  if (!loader) return true;
  JniLocalRef loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  if (!loaderClass) {
    clearJavaException(env, "ClassLoader lookup");
    return false;
  }
  jmethodID loadClass =
      env->GetMethodID(static_cast<jclass>(loaderClass.get()), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (!loadClass) {
    clearJavaException(env, "ClassLoader.loadClass lookup");
    return false;
  }
  // The old loader is released only after every lookup has succeeded, so a failure above keeps the
  // earlier one usable. The new one needs a global reference because a local one dies with this
  // native frame and cannot be used from other threads.
  if (loader_) env->DeleteGlobalRef(loader_);
  loader_ = env->NewGlobalRef(loader.get());
  loadClass_ = loadClass;
  return loader_ != nullptr;
}

jclass JniBridge::findClass(JNIEnv* env, std::string_view classPath) {
  if (loader_ && loadClass_) {
    // ClassLoader.loadClass expects dots where FindClass expects slashes: "org/game/Ads" becomes
    // "org.game.Ads".
    std::string dotted(classPath);
    for (char& c : dotted) {
      if (c == '/') c = '.';
    }
    JniLocalRef name(env, utf8ToJavaString(env, dotted));
    if (!name) return nullptr;
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name.get()));
    if (env->ExceptionCheck()) {
      // ClassNotFoundException: the caller reports the missing class.
      env->ExceptionClear();
      if (cls) env->DeleteLocalRef(cls);
      return nullptr;
    }
    return cls;
  }
  // A string_view need not end in a zero byte, which FindClass requires.
  const std::string path(classPath);
  jclass cls = env->FindClass(path.c_str());
  if (!cls) env->ExceptionClear();
  return cls;
}

JavaValue JniBridge::callStatic(const JavaCall& call) {
  // A signature that does not parse, or a wrong argument count, returns an empty value before the
  // VM is touched. Once the signature is known, failed steps return the default for its result
  // type instead.
  const std::optional<JavaSignature> sig = parseJavaSignature(call.signature);
  if (!sig || sig->params.size() != call.args.size()) return std::monostate{};
  const JavaValue fallback = defaultJavaValue(sig->result);
  const std::string where = shortName(call.classPath, call.method);

  JNIEnv* env = this->env();
  if (!env) return fallback;
  // An exception left by someone else would make every JNI call below illegal.
  clearJavaException(env, "a call before " + where);

  JniLocalRef cls(env, findClass(env, call.classPath));
  if (!cls) {
    logf("java class not found for %s", where.c_str());
    return fallback;
  }
  const std::string method(call.method), signature(call.signature);
  jmethodID mid = env->GetStaticMethodID(static_cast<jclass>(cls.get()), method.c_str(), signature.c_str());
  if (!mid) {
    env->ExceptionClear();  // NoSuchMethodError
    logf("java method not found: %s %s", where.c_str(), signature.c_str());
    return fallback;
  }

  std::vector<jvalue> jargs(call.args.size());
  std::vector<JniLocalRef> locals;
  // Keeps the argument objects alive until the Java call has returned, and deletes them on every
  // exit, including the early returns in the loop.
  locals.reserve(call.args.size() + 1);
  // Looked up at the first array argument and then shared by later ones. java/lang/String is a
  // system class, so FindClass finds it on any attached thread.
  std::optional<JniLocalRef> stringClass;
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    const JavaValue& arg = call.args[i];
    switch (sig->params[i]) {
      case JavaType::Bool:
        // Each argument must hold the alternative its parameter type names, for example
        // std::int32_t for Int and std::int64_t for Long; std::get throws on a mismatch.
        jargs[i].z = std::get<bool>(arg) ? JNI_TRUE : JNI_FALSE;
        break;
      case JavaType::Int:
        jargs[i].i = std::get<std::int32_t>(arg);
        break;
      case JavaType::Long:
        jargs[i].j = std::get<std::int64_t>(arg);
        break;
      case JavaType::Float:
        jargs[i].f = std::get<float>(arg);
        break;
      case JavaType::String: {
        jstring s = utf8ToJavaString(env, std::get<std::string>(arg));
        if (!s) return fallback;
        locals.emplace_back(env, s);
        jargs[i].l = s;
        break;
      }
      case JavaType::StringArray: {
        const auto& list = std::get<std::vector<std::string>>(arg);
        if (list.size() > static_cast<std::size_t>(INT_MAX)) return fallback;
        if (!stringClass) {
          stringClass.emplace(env, env->FindClass("java/lang/String"));
          if (!*stringClass) {
            clearJavaException(env, where + " (java/lang/String)");
            return fallback;
          }
        }
        // Slots start as null and are filled one by one below. An empty list gives a Java array of
        // length zero, not null.
        jobjectArray array =
            env->NewObjectArray(static_cast<jsize>(list.size()), static_cast<jclass>(stringClass->get()), nullptr);
        if (!array) {
          clearJavaException(env, where + " (string array)");
          return fallback;
        }
        locals.emplace_back(env, array);
        for (std::size_t k = 0; k < list.size(); ++k) {
          jstring element = utf8ToJavaString(env, list[k]);
          if (!element) return fallback;
          env->SetObjectArrayElement(array, static_cast<jsize>(k), element);
          // The array holds the element now; keep the frame flat for long lists.
          env->DeleteLocalRef(element);
          if (clearJavaException(env, where + " (array element)")) return fallback;
        }
        jargs[i].l = array;
        break;
      }
      case JavaType::Void:
        return fallback;
    }
  }

  auto clazz = static_cast<jclass>(cls.get());
  JavaValue result = fallback;
  switch (sig->result) {
    case JavaType::Void:
      env->CallStaticVoidMethodA(clazz, mid, jargs.data());
      break;
    case JavaType::Bool:
      result = env->CallStaticBooleanMethodA(clazz, mid, jargs.data()) == JNI_TRUE;
      break;
    case JavaType::Int:
      result = static_cast<std::int32_t>(env->CallStaticIntMethodA(clazz, mid, jargs.data()));
      break;
    case JavaType::Long:
      result = static_cast<std::int64_t>(env->CallStaticLongMethodA(clazz, mid, jargs.data()));
      break;
    case JavaType::Float:
      result = static_cast<float>(env->CallStaticFloatMethodA(clazz, mid, jargs.data()));
      break;
    case JavaType::String: {
      // The reference is deleted at the end of this block even when the call threw; DeleteLocalRef
      // is one of the few JNI functions allowed while an exception is pending. Reading the string
      // is not, hence the check. A null Java string becomes an empty one.
      JniLocalRef text(env, env->CallStaticObjectMethodA(clazz, mid, jargs.data()));
      if (!env->ExceptionCheck()) result = javaStringToUtf8(env, static_cast<jstring>(text.get()));
      break;
    }
    case JavaType::StringArray: {
      // No Java method the game calls returns an array; refuse rather than guess.
      JniLocalRef ignored(env, env->CallStaticObjectMethodA(clazz, mid, jargs.data()));
      break;
    }
  }
  // After a throw the value the call returned means nothing, so the default replaces it.
  if (clearJavaException(env, where)) return fallback;
  return result;
}

}  // namespace eng
