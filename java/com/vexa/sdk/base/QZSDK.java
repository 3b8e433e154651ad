package com.vexa.sdk.base;

import com.tessary.testing.Recorder;

/** Test double of the app's SDK class: records every call, answers as configured. */
public final class QZSDK {
  private QZSDK() {}

  public static void iBNav(String[] ids, int count, int a, int b) { Recorder.record("iBNav", ids, count, a, b); }
  public static void iIG(String[] ids) { Recorder.record("iIG", (Object) ids); }
  public static void iRVG(String[] ids) { Recorder.record("iRVG", (Object) ids); }
  public static String shIG() { Recorder.record("shIG"); return Recorder.stringResult("shIG"); }
  public static String shIGI(int interval) { Recorder.record("shIGI", interval); return Recorder.stringResult("shIGI"); }
  public static int iCSIG() { Recorder.record("iCSIG"); return Recorder.intResult("iCSIG"); }
  public static int iCSIGI(int interval) { Recorder.record("iCSIGI", interval); return Recorder.intResult("iCSIGI"); }
  public static int iCSRVG() { Recorder.record("iCSRVG"); return Recorder.intResult("iCSRVG"); }
  public static void shRVG() { Recorder.record("shRVG"); }
  public static void shB() { Recorder.record("shB"); }
  public static void rvB() { Recorder.record("rvB"); }
  public static void sbScTC(int score, String board) { Recorder.record("sbScTC", score, board); }
  public static void shLb(String board) { Recorder.record("shLb", board); }
  public static void shGC() { Recorder.record("shGC"); }
  public static void gcahLP() { Recorder.record("gcahLP"); }
  public static void rtAm(String id) { Recorder.record("rtAm", id); }
  public static void shAm() { Recorder.record("shAm"); }
  public static void QZpae(String productId, int n) { Recorder.record("QZpae", productId, n); }
  public static void dcNCP(String[] ids, int count) { Recorder.record("dcNCP", ids, count); }
  public static void gAPIN(String[] ids, int count, String[] ids2, int count2) {
    Recorder.record("gAPIN", ids, count, ids2, count2);
  }
  public static void sRaAp(String pkg, String storeId) { Recorder.record("sRaAp", pkg, storeId); }
  public static void saAAU(String text, String extra, String pkg, String storeId) {
    Recorder.record("saAAU", text, extra, pkg, storeId);
  }
  public static void sdMaU(String to, String a, String subject, String b) { Recorder.record("sdMaU", to, a, subject, b); }
  public static String QZgVeN() { Recorder.record("QZgVeN"); return Recorder.stringResult("QZgVeN"); }
  public static void QZFB(String page, String pageId) { Recorder.record("QZFB", page, pageId); }
  public static void QZIg(String account) { Recorder.record("QZIg", account); }
  public static void QZTt(String account) { Recorder.record("QZTt", account); }
  public static void cFFATSDC(String asset, String dest) { Recorder.record("cFFATSDC", asset, dest); }
  public static void aDStLl() { Recorder.record("aDStLl"); }
  public static void aDClLl() { Recorder.record("aDClLl"); }
  public static void SPLl() { Recorder.record("SPLl"); }
  public static void sGRRlt(int result) { Recorder.record("sGRRlt", result); }
  public static int isGDPRRegion() { Recorder.record("isGDPRRegion"); return Recorder.intResult("isGDPRRegion"); }
  public static void crAlDt() { Recorder.record("crAlDt"); }
  public static void itLlV(String name, int a, int b) { Recorder.record("itLlV", name, a, b); }
  public static int iScLV() { Recorder.record("iScLV"); return Recorder.intResult("iScLV"); }
  public static void swLV() { Recorder.record("swLV"); }
  public static int gBHPx() { Recorder.record("gBHPx"); return Recorder.intResult("gBHPx"); }
  public static int iIneX() { Recorder.record("iIneX"); return Recorder.intResult("iIneX"); }
  public static void QZOpSo() { Recorder.record("QZOpSo"); }
}
