package com.tessary.testing;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The memory of the Java test doubles: every call of a double is kept as one
 * line "method(arg, ...)" that the native test reads back. Strings are written
 * in quotes with every character outside printable ASCII as a backslash-u
 * escape of its UTF-16 unit, so the native side compares against plain ASCII
 * and never against its own conversion. Results and throws are configured per
 * method name; a reaction runs after a method has been recorded (a double
 * that reports back through a native method, as the real SDK does).
 */
public final class Recorder {
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> results = new HashMap<>();
  private static final Set<String> throwing = new HashSet<>();
  private static final Map<String, Runnable> reactions = new HashMap<>();

  private Recorder() {}

  public static synchronized void reset() {
    calls.clear();
    results.clear();
    throwing.clear();
    reactions.clear();
  }

  public static synchronized String[] calls() { return calls.toArray(new String[0]); }

  public static synchronized int callCount() { return calls.size(); }

  public static synchronized void setResult(String method, String value) { results.put(method, value); }

  public static synchronized void setThrows(String method) { throwing.add(method); }

  public static synchronized void react(String method, Runnable reaction) { reactions.put(method, reaction); }

  public static void record(String method, Object... args) {
    StringBuilder line = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; i++) {
      if (i > 0) line.append(", ");
      line.append(format(args[i]));
    }
    line.append(')');
    Runnable reaction;
    boolean fail;
    synchronized (Recorder.class) {
      calls.add(line.toString());
      reaction = reactions.get(method);
      fail = throwing.contains(method);
    }
    if (fail) throw new IllegalStateException("boom in " + method);
    if (reaction != null) reaction.run();
  }

  private static synchronized String result(String method) { return results.get(method); }

  public static int intResult(String method) {
    String v = result(method);
    return v == null ? 0 : Integer.parseInt(v);
  }

  public static boolean boolResult(String method) { return Boolean.parseBoolean(result(method)); }

  public static long longResult(String method) {
    String v = result(method);
    return v == null ? 0L : Long.parseLong(v);
  }

  public static float floatResult(String method) {
    String v = result(method);
    return v == null ? 0f : Float.parseFloat(v);
  }

  /** The configured text; "<null>" answers a null string. */
  public static String stringResult(String method) {
    String v = result(method);
    if ("<null>".equals(v)) return null;
    return v == null ? "" : v;
  }

  static String format(Object o) {
    if (o == null) return "null";
    if (o instanceof String) return quote((String) o);
    if (o instanceof String[]) {
      String[] list = (String[]) o;
      StringBuilder b = new StringBuilder("[");
      for (int i = 0; i < list.length; i++) {
        if (i > 0) b.append(", ");
        b.append(format(list[i]));
      }
      return b.append(']').toString();
    }
    return String.valueOf(o);
  }

  static String quote(String s) {
    StringBuilder b = new StringBuilder("\"");
    for (int i = 0; i < s.length(); i++) {
      char c = s.charAt(i);
      if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
        b.append(c);
      } else {
        b.append(String.format("\\u%04x", (int) c));
      }
    }
    return b.append('"').toString();
  }

  /** Loads the native side linked into the test process (a built-in library). */
  public static void loadNatives() { System.loadLibrary("tessary"); }
}
