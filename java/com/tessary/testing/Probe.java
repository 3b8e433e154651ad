package com.tessary.testing;

/** Static methods of every shape the native seam converts, for the seam's own tests. */
public final class Probe {
  private Probe() {}

  /** "café 🎉" written with escapes, so the source encoding cannot matter. */
  public static final String GREETING = "caf\u00e9 \ud83c\udf89";

  public static boolean flag() { Recorder.record("flag"); return Recorder.boolResult("flag"); }
  public static int number() { Recorder.record("number"); return Recorder.intResult("number"); }
  public static long big() { Recorder.record("big"); return Recorder.longResult("big"); }
  public static float ratio() { Recorder.record("ratio"); return Recorder.floatResult("ratio"); }
  public static String text() { Recorder.record("text"); return Recorder.stringResult("text"); }
  public static String greeting() { Recorder.record("greeting"); return GREETING; }
  public static void all(boolean z, int i, long j, float f, String s, String[] list) {
    Recorder.record("all", z, i, j, f, s, list);
  }
  public static int length(String s) { Recorder.record("length", s); return s.length(); }
  public static int count(String[] list) { Recorder.record("count", (Object) list); return list.length; }
  public static void fail() { Recorder.record("fail"); throw new IllegalArgumentException("probe failed"); }
}
