#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// The value kinds that cross to Java and back. A JNI signature names them with
// Z, I, J, F, Ljava/lang/String; and [Ljava/lang/String;; V is "no value".
enum class JavaType { Void, Bool, Int, Long, Float, String, StringArray };

// One argument or result. std::monostate is the void result.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, std::vector<std::string>>;

// A parsed static-method signature such as "([Ljava/lang/String;I)V".
struct JavaSignature {
  std::vector<JavaType> params;
  JavaType result = JavaType::Void;
};

// Parses a JNI method signature made only of the kinds above; nullopt for
// anything else (objects of other classes, arrays of other kinds, bad text).
[[nodiscard]] std::optional<JavaSignature> parseJavaSignature(std::string_view signature);
[[nodiscard]] JavaType javaTypeOf(const JavaValue& value);
// The result a call yields when it cannot be made: no value, false, 0, "".
[[nodiscard]] JavaValue defaultJavaValue(JavaType type);

// One call of a static Java method: class in slash form
// ("com/vexa/sdk/base/QZSDK"), method name, JNI signature, arguments in order.
// The views and the span are valid only for the duration of the call.
struct JavaCall {
  std::string_view classPath;
  std::string_view method;
  std::string_view signature;
  std::span<const JavaValue> args;
};

// The seam through which every native-to-Java call goes. An implementation
// resolves the class and the static method, converts the arguments, calls,
// converts the result and releases whatever it created. It never throws; when
// the call cannot be made (class or method missing, a Java exception) it logs
// and returns defaultJavaValue of the signature's result.
// The callers below have already checked that the arguments match the
// signature, so an implementation may rely on it.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  virtual JavaValue callStatic(const JavaCall& call) = 0;
};

// The bridge all calls go to right now. Until one is installed this is the
// recording desktop default (RecordingJavaBridge). Main thread only.
[[nodiscard]] JavaBridge& javaBridge();
// Installs `bridge` (not owned; must outlive its use); null restores the
// recording default. The JNI bridge installs itself when the VM is handed over.
void setJavaBridge(JavaBridge* bridge);

// Typed front doors. Each checks the arguments against the signature (a
// mismatch is logged and nothing is called), calls through javaBridge() and
// returns the result, or the default when the result kind is not the asked one.
JavaValue callJavaStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                         std::initializer_list<JavaValue> args);
void callStaticVoid(std::string_view classPath, std::string_view method, std::string_view signature,
                    std::initializer_list<JavaValue> args = {});
[[nodiscard]] bool callStaticBool(std::string_view classPath, std::string_view method, std::string_view signature,
                                  std::initializer_list<JavaValue> args = {});
[[nodiscard]] std::int32_t callStaticInt(std::string_view classPath, std::string_view method,
                                         std::string_view signature, std::initializer_list<JavaValue> args = {});
[[nodiscard]] std::int64_t callStaticLong(std::string_view classPath, std::string_view method,
                                          std::string_view signature, std::initializer_list<JavaValue> args = {});
[[nodiscard]] float callStaticFloat(std::string_view classPath, std::string_view method, std::string_view signature,
                                    std::initializer_list<JavaValue> args = {});
[[nodiscard]] std::string callStaticString(std::string_view classPath, std::string_view method,
                                           std::string_view signature, std::initializer_list<JavaValue> args = {});

// A readable form of one call for logs and the headless dump:
// QZSDK.purchase("com.x", 1).
[[nodiscard]] std::string describeJavaCall(const JavaCall& call);

}  // namespace eng
