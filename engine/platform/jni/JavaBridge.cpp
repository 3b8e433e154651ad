/*
 * Checks calls to static Java methods against their JNI signatures and routes them to the
 * installed bridge. The typed callers all pass through callJavaStatic, which parses the signature,
 * compares the argument kinds, makes the call and then checks the kind of the result. A refused
 * call is logged in readable form and yields a default value, so callers get no error signal. The
 * installed bridge is one pointer shared by the whole process, with no lock around it.
 */
#include "platform/jni/JavaBridge.h"

#include <cstdio>

#include "base/Log.h"
#include "platform/jni/RecordingJavaBridge.h"

namespace eng {
namespace {

// Returned by reference so that setJavaBridge can assign through it. As a local static it is ready
// at the first use, even from another file's static initialiser.
JavaBridge*& installedBridge() {
  static JavaBridge* bridge = nullptr;
  return bridge;
}

constexpr std::string_view kStringType = "Ljava/lang/String;";

// Reads one type at `pos`, advancing it; nullopt for unsupported types.
std::optional<JavaType> readType(std::string_view sig, std::size_t& pos, bool allowVoid) {
  if (pos >= sig.size()) return std::nullopt;
  const char c = sig[pos];
  switch (c) {
    case 'V':
      // Void is legal only as a result, so "(V)V" is rejected.
      if (!allowVoid) return std::nullopt;
      ++pos;
      return JavaType::Void;
    case 'Z':
      ++pos;
      return JavaType::Bool;
    case 'I':
      ++pos;
      return JavaType::Int;
    case 'J':
      ++pos;
      return JavaType::Long;
    case 'F':
      ++pos;
      return JavaType::Float;
    case 'L':
      // substr stops at the end of the text, so a cut-off class name compares unequal instead of
      // being read past its end.
      if (sig.substr(pos, kStringType.size()) != kStringType) return std::nullopt;
      pos += kStringType.size();
      return JavaType::String;
    case '[':
      // Since pos is inside the text, pos + 1 is at most its size, which substr accepts without
      // throwing.
      if (sig.substr(pos + 1, kStringType.size()) != kStringType) return std::nullopt;
      pos += 1 + kStringType.size();
      return JavaType::StringArray;
    default:
      return std::nullopt;
  }
}

// Kinds must be equal, with no widening: a 32-bit integer passed for J is a mismatch.
bool argumentsMatch(const JavaSignature& sig, std::span<const JavaValue> args) {
  if (sig.params.size() != args.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (javaTypeOf(args[i]) != sig.params[i]) return false;
  }
  return true;
}

void appendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void appendValue(std::string& out, const JavaValue& v) {
  struct Visitor {
    std::string& out;
    void operator()(std::monostate) const { out += "void"; }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(std::int32_t i) const { out += std::to_string(i); }
    // The suffix tells a long from an int in the log.
    void operator()(std::int64_t j) const { out += std::to_string(j) + "L"; }
    void operator()(float f) const {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%gf", static_cast<double>(f));
      out += buf;
    }
    void operator()(const std::string& s) const { appendQuoted(out, s); }
    void operator()(const std::vector<std::string>& list) const {
      out += '[';
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        appendQuoted(out, list[i]);
      }
      out += ']';
    }
  };
  std::visit(Visitor{out}, v);
}

}  // namespace

std::optional<JavaSignature> parseJavaSignature(std::string_view signature) {
  if (signature.empty() || signature[0] != '(') return std::nullopt;
  JavaSignature out;
  std::size_t pos = 1;
  while (pos < signature.size() && signature[pos] != ')') {
    std::optional<JavaType> t = readType(signature, pos, false);
    if (!t) return std::nullopt;
    out.params.push_back(*t);
  }
  if (pos >= signature.size()) return std::nullopt;  // no ')'
  ++pos;
  std::optional<JavaType> result = readType(signature, pos, true);
  // The whole text must be used up, so "()VV" fails.
  if (!result || pos != signature.size()) return std::nullopt;
  out.result = *result;
  return out;
}

JavaType javaTypeOf(const JavaValue& value) {
  // The case numbers are positions in the JavaValue variant, so reordering its alternatives means
  // changing them here too. Position 0, the empty value, falls to the default.
  switch (value.index()) {
    case 1:
      return JavaType::Bool;
    case 2:
      return JavaType::Int;
    case 3:
      return JavaType::Long;
    case 4:
      return JavaType::Float;
    case 5:
      return JavaType::String;
    case 6:
      return JavaType::StringArray;
    default:
      return JavaType::Void;
  }
}

JavaValue defaultJavaValue(JavaType type) {
  switch (type) {
    case JavaType::Bool:
      return false;
    case JavaType::Int:
      return std::int32_t{0};
    case JavaType::Long:
      return std::int64_t{0};
    case JavaType::Float:
      return 0.0f;
    case JavaType::String:
      return std::string();
    case JavaType::StringArray:
      return std::vector<std::string>();
    case JavaType::Void:
      break;
  }
  return std::monostate{};
}

// Looked up at each call, so a newly installed bridge takes effect from the next one.
JavaBridge& javaBridge() {
  JavaBridge* b = installedBridge();
  return b ? *b : recordingJavaBridge();
}

void setJavaBridge(JavaBridge* bridge) {
  installedBridge() = bridge;
}

JavaValue callJavaStatic(std::string_view classPath, std::string_view method, std::string_view signature,
                         std::initializer_list<JavaValue> args) {
  // The span only points at the caller's argument list, which lives until the calling expression
  // ends; a bridge that keeps arguments has to copy them.
  const std::span<const JavaValue> argSpan(args.begin(), args.size());
  const JavaCall call{classPath, method, signature, argSpan};
  const std::optional<JavaSignature> sig = parseJavaSignature(signature);
  if (!sig) {
    logf("java call refused, unsupported signature: %s", describeJavaCall(call).c_str());
    // Without a parsed signature the result kind is unknown, so the answer is the void value,
    // which callTyped turns into its own default.
    return std::monostate{};
  }
  if (!argumentsMatch(*sig, argSpan)) {
    // A string_view need not end in a null character, so its length is passed along with it.
    logf("java call refused, arguments do not match %.*s: %s", static_cast<int>(signature.size()), signature.data(),
         describeJavaCall(call).c_str());
    return defaultJavaValue(sig->result);
  }
  JavaValue result = javaBridge().callStatic(call);
  // The bridge's answer is checked as well, so callers can count on the kind that the signature
  // promises.
  if (javaTypeOf(result) != sig->result) return defaultJavaValue(sig->result);
  return result;
}

namespace {
template <typename T>
T callTyped(std::string_view classPath, std::string_view method, std::string_view signature,
            std::initializer_list<JavaValue> args) {
  JavaValue v = callJavaStatic(classPath, method, signature, args);
  // The asked type may still differ from the signature's: callStaticInt with "()Z" does make the
  // call, but returns 0.
  if (T* p = std::get_if<T>(&v)) return std::move(*p);
  return T{};
}
}  // namespace

void callStaticVoid(std::string_view c, std::string_view m, std::string_view s, std::initializer_list<JavaValue> a) {
  (void)callJavaStatic(c, m, s, a);
}
bool callStaticBool(std::string_view c, std::string_view m, std::string_view s, std::initializer_list<JavaValue> a) {
  return callTyped<bool>(c, m, s, a);
}
std::int32_t callStaticInt(std::string_view c, std::string_view m, std::string_view s,
                           std::initializer_list<JavaValue> a) {
  return callTyped<std::int32_t>(c, m, s, a);
}
std::int64_t callStaticLong(std::string_view c, std::string_view m, std::string_view s,
                            std::initializer_list<JavaValue> a) {
  return callTyped<std::int64_t>(c, m, s, a);
}
float callStaticFloat(std::string_view c, std::string_view m, std::string_view s, std::initializer_list<JavaValue> a) {
  return callTyped<float>(c, m, s, a);
}
std::string callStaticString(std::string_view c, std::string_view m, std::string_view s,
                             std::initializer_list<JavaValue> a) {
  return callTyped<std::string>(c, m, s, a);
}

// The signature is left out, so overloads differ in the log only by how their arguments print.
std::string describeJavaCall(const JavaCall& call) {
  std::string out;
  const std::size_t slash = call.classPath.rfind('/');
  // A class path without a slash is printed whole.
  out += slash == std::string_view::npos ? call.classPath : call.classPath.substr(slash + 1);
  out += '.';
  out += call.method;
  out += '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    if (i) out += ", ";
    appendValue(out, call.args[i]);
  }
  out += ')';
  return out;
}

}  // namespace eng
